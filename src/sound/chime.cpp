#include "sound/chime.h"

#include "platform.h"

namespace {

void PlaySoundFile(const char* soundFile) {
    MCI_OPEN_PARMSA openParameters{};
    openParameters.lpstrDeviceType = "waveaudio";
    openParameters.lpstrElementName = soundFile;
    mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&openParameters));
    // A file that could not be opened leaves no device: the two commands
    // below then fail quietly, and the alarm goes on in silence.
    const auto device = static_cast<MCIDEVICEID>(static_cast<WORD>(openParameters.wDeviceID));

    MCI_PLAY_PARMS playParameters{};
    playParameters.dwFrom = 0;
    mciSendCommandA(device, MCI_PLAY, MCI_FROM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&playParameters));
    mciSendCommandA(device, MCI_CLOSE, 0, 0);
}

}  // namespace

void PlayChime(const char* soundFile) {
    if (soundFile != nullptr && soundFile[0] != '\0') {
        PlaySoundFile(soundFile);
    } else {
        PlaySoundA("klang", GetModuleHandleA(nullptr), SND_RESOURCE);
    }
}
