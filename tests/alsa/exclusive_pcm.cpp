// An ALSA device that one program at a time can have open, as a sound
// card's own hardware device is: while another holds it, an open waits
// until it is free, or fails at once with -EBUSY when asked not to block.
// Sounds pass unchanged to its slave.
//
//   pcm_type.exclusive { lib "/path/to/this.so" }
//   pcm.name { type exclusive lock "/path/to/lock-file" slave.pcm ... }
//
// Whoever has the device open holds an exclusive flock on the lock file,
// which the system lets go of when that program ends, however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pass_through.h"

namespace {

struct Exclusive {
    snd_pcm_extplug_t Plugin{};
    int Lock = -1;
};

int Close(snd_pcm_extplug_t* plugin) {
    auto* device = static_cast<Exclusive*>(plugin->private_data);
    ::close(device->Lock);
    delete device;
    return 0;
}

const snd_pcm_extplug_callback_t Callbacks = PassingCallbacks(Close);

// The lock, taken as an open of the hardware takes its device.
int Acquire(const char* path, bool wait) {
    const int lock = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return -errno;
    while (::flock(lock, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        if (errno == EINTR) continue;
        const int error = errno == EWOULDBLOCK ? -EBUSY : -errno;
        ::close(lock);
        return error;
    }
    return lock;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(exclusive) {
    snd_config_t* slave = nullptr;
    const char* lockPath = nullptr;
    const int read = ReadDefinition(conf, slave, [&](const char* id, snd_config_t* entry) {
        if (std::strcmp(id, "lock") != 0) return -EINVAL;
        return snd_config_get_string(entry, &lockPath) < 0 ? -EINVAL : 0;
    });
    if (read < 0) return read;
    if (lockPath == nullptr) return -EINVAL;

    const int lock = Acquire(lockPath, (mode & SND_PCM_NONBLOCK) == 0);
    if (lock < 0) return lock;
    auto* device = new Exclusive;
    device->Lock = lock;
    device->Plugin.version = SND_PCM_EXTPLUG_VERSION;
    device->Plugin.name = "exclusive";
    device->Plugin.callback = &Callbacks;
    device->Plugin.private_data = device;
    if (const int error = snd_pcm_extplug_create(&device->Plugin, name, root, slave, stream, mode); error < 0) {
        ::close(lock);
        delete device;
        return error;
    }
    snd_pcm_extplug_set_param_link(&device->Plugin, SND_PCM_EXTPLUG_HW_FORMAT, 1);
    snd_pcm_extplug_set_param_link(&device->Plugin, SND_PCM_EXTPLUG_HW_CHANNELS, 1);
    *pcmp = device->Plugin.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(exclusive);

}  // extern "C"
