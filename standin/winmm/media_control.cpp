// mciSendCommandA for the one device type the program opens, "waveaudio",
// with the commands and flags it uses. Anything else is refused with an
// error rather than half done.
#include <strings.h>

#include <map>
#include <memory>
#include <string>

#include "winmm/media_control.h"

#include "kernel32/call_hook.h"
#include "winmm/sound_output.h"
#include "win32.h"

namespace standin {

namespace {

struct MediaDevice {
    std::unique_ptr<SoundReader> Sound;
    std::unique_ptr<PcmOutput> Output;
    std::int64_t Position = 0;  // in frames; where a play without MCI_FROM starts
};

struct MediaDevices {
    std::map<MCIDEVICEID, MediaDevice> Open;
    MCIDEVICEID LastId = 0;
};

MediaDevices& Devices() {
    static MediaDevices devices;
    return devices;
}

MCIDEVICEID FreshId() {
    auto& devices = Devices();
    // Ids fit the 16 bits callers keep of them, and 0 never names a device.
    do {
        devices.LastId = devices.LastId >= 0xFFFE ? 1 : devices.LastId + 1;
    } while (devices.Open.contains(devices.LastId));
    return devices.LastId;
}

MCIERROR OpenDevice(DWORD_PTR flags, MCI_OPEN_PARMSA* parameters) {
    if (parameters == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    constexpr DWORD_PTR required = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT;
    if ((flags & required) != required || (flags & ~(required | MCI_WAIT)) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
    if (parameters->lpstrDeviceType == nullptr || strcasecmp(parameters->lpstrDeviceType, "waveaudio") != 0)
        return MCIERR_INVALID_DEVICE_NAME;
    if (parameters->lpstrElementName == nullptr) return MCIERR_FILE_NOT_FOUND;

    auto failure = SoundReader::Failure::None;
    auto sound = SoundReader::OpenFile(parameters->lpstrElementName, failure);
    if (!sound) return failure == SoundReader::Failure::CannotOpen ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
    auto output = PcmOutput::Open(sound->Rate(), sound->Channels(), sound->Depth());
    if (!output) return MCIERR_HARDWARE;
    const MCIDEVICEID id = FreshId();
    Devices().Open.emplace(id, MediaDevice{std::move(sound), std::move(output), 0});
    parameters->wDeviceID = id;
    return 0;
}

MCIERROR PlayDevice(MediaDevice& device, DWORD_PTR flags, const MCI_PLAY_PARMS* parameters) {
    // Without MCI_WAIT the platform would return at once and play on; the
    // stand-in only plays synchronously.
    if ((flags & MCI_WAIT) == 0 || (flags & ~(MCI_WAIT | MCI_FROM)) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
    std::int64_t first = device.Position;
    if ((flags & MCI_FROM) != 0) {
        if (parameters == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
        // dwFrom is in milliseconds, the default time format.
        first = static_cast<std::int64_t>(parameters->dwFrom) * device.Sound->Rate() / 1000;
        if (first > device.Sound->Frames()) return MCIERR_OUTOFRANGE;
    }
    PlayToEnd(*device.Sound, *device.Output, first);
    device.Position = device.Sound->Frames();
    return 0;
}

}  // namespace

void CloseAllMediaDevices() { Devices().Open.clear(); }

}  // namespace standin

MCIERROR WINAPI mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param) {
    standin::LogCall([&] {
        return "mciSendCommandA " + std::to_string(device) + " " + std::to_string(message) + " " +
               std::to_string(flags);
    });
    if (message == MCI_OPEN) return standin::OpenDevice(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(param));
    auto& open = standin::Devices().Open;
    const auto found = open.find(device);
    if (found == open.end()) return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
        case MCI_PLAY:
            return standin::PlayDevice(found->second, flags, reinterpret_cast<const MCI_PLAY_PARMS*>(param));
        case MCI_CLOSE:
            if ((flags & ~MCI_WAIT) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
            open.erase(found);
            return 0;
        default:
            return MCIERR_UNRECOGNIZED_COMMAND;
    }
}
