// The media devices mciSendCommandA opens, one sound file each.
#pragma once

namespace standin {

void CloseAllMediaDevices();

}  // namespace standin
