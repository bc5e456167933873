#include "sound/chime.h"

#include "countdown/contract.h"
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

// The chime is stored as type "SOUND", where PlaySoundA's own resource
// lookup does not search, so it is found here and played from memory.
// Without it the alarm goes on in silence.
void PlayBuiltInChime() {
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC resource = FindResourceA(module, ChimeResourceName, "SOUND");
    if (resource == nullptr) {
        return;
    }
    const void* image = LockResource(LoadResource(module, resource));
    if (image == nullptr) {
        return;
    }
    PlaySoundA(static_cast<LPCSTR>(image), nullptr, SND_MEMORY);
}

}  // namespace

void PlayChime(const char* soundFile) {
    if (soundFile != nullptr && soundFile[0] != '\0') {
        PlaySoundFile(soundFile);
    } else {
        PlayBuiltInChime();
    }
}
