// What the tests' ALSA filter plugins share: sounds pass to the slave
// unchanged, and the fields every plugin definition may carry.
#pragma once

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <cerrno>
#include <cstring>

inline snd_pcm_sframes_t PassOn(snd_pcm_extplug_t* plugin, const snd_pcm_channel_area_t* out,
                                snd_pcm_uframes_t outOffset, const snd_pcm_channel_area_t* in,
                                snd_pcm_uframes_t inOffset, snd_pcm_uframes_t frames) {
    snd_pcm_areas_copy(out, outOffset, in, inOffset, plugin->channels, frames, plugin->format);
    return static_cast<snd_pcm_sframes_t>(frames);
}

// The callbacks of a plugin that only passes sounds on.
inline snd_pcm_extplug_callback_t PassingCallbacks(int (*close)(snd_pcm_extplug_t*)) {
    snd_pcm_extplug_callback_t callbacks{};
    callbacks.transfer = PassOn;
    callbacks.close = close;
    return callbacks;
}

// The plugin's definition, field by field: the slave's is kept, the ones
// every plugin may carry are passed over, and each other field goes to
// `field(id, entry)`, which answers 0 or an error, -EINVAL for a field it
// does not know.
template <typename Field>
int ReadDefinition(snd_config_t* definition, snd_config_t*& slave, Field field) {
    snd_config_iterator_t i;
    snd_config_iterator_t next;
    snd_config_for_each(i, next, definition) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(entry, &id) < 0) continue;
        if (std::strcmp(id, "comment") == 0 || std::strcmp(id, "type") == 0 || std::strcmp(id, "hint") == 0) continue;
        if (std::strcmp(id, "slave") == 0) {
            slave = entry;
        } else if (const int error = field(id, entry); error < 0) {
            return error;
        }
    }
    return slave == nullptr ? -EINVAL : 0;
}
