// An ALSA device with a sound card's abilities: it takes only the sample
// formats and channel counts its configuration names (a stereo card that
// plays 16-bit only, say), and reports the speakers' places its channels
// stand for. Sounds pass unchanged to its slave.
//
//   pcm_type.limited { lib "/path/to/this.so" }
//   pcm.name {
//       type limited
//       formats [ "S16_LE" ]             # optional: any format
//       channels [ 2 ]                   # optional: any count
//       chmaps [ "FL,FR" "MONO" ]        # optional: no places reported
//       slave.pcm ...
//   }
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pass_through.h"

namespace {

// Owned by the open device: private_data points back here, and Close deletes it.
struct Limited {
    snd_pcm_extplug_t Plugin{};
    // Owned here in configuration order; ALSA is only handed copies, since it frees what the
    // callbacks return.
    std::vector<snd_pcm_chmap_t*> Maps;

    ~Limited() {
        for (snd_pcm_chmap_t* map : Maps) std::free(map);
    }
};

Limited& Of(snd_pcm_extplug_t* plugin) { return *static_cast<Limited*>(plugin->private_data); }

int Close(snd_pcm_extplug_t* plugin) {
    delete &Of(plugin);
    return 0;
}

snd_pcm_chmap_t* Copy(const snd_pcm_chmap_t* map) {
    // The places follow the struct in memory, so its sizeof leaves them out: "FL,FR" takes 4 bytes
    // for the count and 2 × 4 for the places, 12 in all.
    const std::size_t size = sizeof(snd_pcm_chmap_t) + map->channels * sizeof(map->pos[0]);
    auto* copy = static_cast<snd_pcm_chmap_t*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, map, size);
    return copy;
}

// As ALSA frees them: each entry, then the list.
snd_pcm_chmap_query_t** QueryMaps(snd_pcm_extplug_t* plugin) {
    const auto& maps = Of(plugin).Maps;
    if (maps.empty()) return nullptr;
    // The extra zeroed slot is the null that ends the list: two maps take three slots. Zeroing
    // also lets snd_pcm_free_chmaps stop at the first unfilled slot when an allocation below
    // fails.
    auto** list = static_cast<snd_pcm_chmap_query_t**>(std::calloc(maps.size() + 1, sizeof(snd_pcm_chmap_query_t*)));
    if (list == nullptr) return nullptr;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::size_t size = sizeof(snd_pcm_chmap_query_t) + maps[i]->channels * sizeof(maps[i]->pos[0]);
        list[i] = static_cast<snd_pcm_chmap_query_t*>(std::malloc(size));
        if (list[i] == nullptr) {
            snd_pcm_free_chmaps(list);
            return nullptr;
        }
        list[i]->type = SND_CHMAP_TYPE_FIXED;
        std::memcpy(&list[i]->map, maps[i], sizeof(snd_pcm_chmap_t) + maps[i]->channels * sizeof(maps[i]->pos[0]));
    }
    return list;
}

// The places of the channel count the device is set up for.
snd_pcm_chmap_t* CurrentMap(snd_pcm_extplug_t* plugin) {
    // The first map with a matching count wins, so of two stereo maps the later one is never
    // reported as current.
    for (const snd_pcm_chmap_t* map : Of(plugin).Maps)
        if (map->channels == plugin->channels) return Copy(map);
    return nullptr;
}

snd_pcm_extplug_callback_t MakeCallbacks() {
    snd_pcm_extplug_callback_t callbacks = PassingCallbacks(Close);
    callbacks.query_chmaps = QueryMaps;
    callbacks.get_chmap = CurrentMap;
    return callbacks;
}

// Each device's Plugin keeps a pointer to this, so it has to outlive them all.
const snd_pcm_extplug_callback_t Callbacks = MakeCallbacks();

// The entries of a list: format names, numbers or places.
enum class Entries { Formats, Counts, Maps };

// Formats and counts are appended to `values`, maps go straight into the device. The first bad
// entry gives -EINVAL and leaves the earlier ones in place for the caller to drop.
int ReadList(snd_config_t* list, Entries kind, std::vector<unsigned>& values, Limited& device) {
    snd_config_iterator_t i;
    snd_config_iterator_t next;
    snd_config_for_each(i, next, list) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* text = nullptr;
        long number = 0;
        if (kind == Entries::Counts) {
            // A count of 0 or less is refused here, before the cast to unsigned could turn -1 into
            // a huge count.
            if (snd_config_get_integer(entry, &number) < 0 || number < 1) return -EINVAL;
            values.push_back(static_cast<unsigned>(number));
            continue;
        }
        if (snd_config_get_string(entry, &text) < 0) return -EINVAL;
        if (kind == Entries::Formats) {
            const snd_pcm_format_t format = snd_pcm_format_value(text);
            if (format == SND_PCM_FORMAT_UNKNOWN) return -EINVAL;
            values.push_back(static_cast<unsigned>(format));
        } else {
            snd_pcm_chmap_t* map = snd_pcm_chmap_parse_string(text);
            if (map == nullptr) return -EINVAL;
            device.Maps.push_back(map);
        }
    }
    return 0;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(limited) {
    // Made before the definition is read because ReadList stores maps in it; deleting it on an
    // error frees those read so far.
    auto* device = new Limited;
    snd_config_t* slave = nullptr;
    std::vector<unsigned> formats;
    std::vector<unsigned> channels;
    // Only fills ReadList's parameter: maps add nothing to it.
    std::vector<unsigned> unused;
    const int read = ReadDefinition(conf, slave, [&](const char* id, snd_config_t* entry) {
        if (std::strcmp(id, "formats") == 0) return ReadList(entry, Entries::Formats, formats, *device);
        if (std::strcmp(id, "channels") == 0) return ReadList(entry, Entries::Counts, channels, *device);
        if (std::strcmp(id, "chmaps") == 0) return ReadList(entry, Entries::Maps, unused, *device);
        return -EINVAL;
    });
    if (read < 0) {
        delete device;
        return read;
    }
    device->Plugin.version = SND_PCM_EXTPLUG_VERSION;
    device->Plugin.name = "limited";
    device->Plugin.callback = &Callbacks;
    device->Plugin.private_data = device;
    // Until this succeeds the device is freed here; afterwards that is Close's task.
    if (const int error = snd_pcm_extplug_create(&device->Plugin, name, root, slave, stream, mode); error < 0) {
        delete device;
        return error;
    }
    // An empty list sets no limit. The limits and links come after the create call, which sets up
    // the parameters they change.
    if (!formats.empty())
        snd_pcm_extplug_set_param_list(&device->Plugin, SND_PCM_EXTPLUG_HW_FORMAT,
                                       static_cast<unsigned>(formats.size()), formats.data());
    if (!channels.empty())
        snd_pcm_extplug_set_param_list(&device->Plugin, SND_PCM_EXTPLUG_HW_CHANNELS,
                                       static_cast<unsigned>(channels.size()), channels.data());
    // Ties the slave's format and channel count to the client's. PassOn copies with a single
    // format and count for both sides, so they must not differ.
    snd_pcm_extplug_set_param_link(&device->Plugin, SND_PCM_EXTPLUG_HW_FORMAT, 1);
    snd_pcm_extplug_set_param_link(&device->Plugin, SND_PCM_EXTPLUG_HW_CHANNELS, 1);
    *pcmp = device->Plugin.pcm;
    return 0;
}

// Exports the versioned symbol ALSA looks for when it loads the plugin.
SND_PCM_PLUGIN_SYMBOL(limited);

}  // extern "C"
