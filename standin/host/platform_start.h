// What the Linux entry point does before the program's own start-up.
#pragma once

namespace standin {

// Keeps argv for GetCommandLineA and brings up the GUI toolkit. Without a
// display the toolkit stays down and window creation fails, so the
// program can say so instead of waiting for input that never comes.
void StartPlatform(int argc, char** argv);

// Whether the toolkit came up; without it no window can exist.
bool ToolkitRunning();

}  // namespace standin
