// The program's icon and the platform's cursor, and the screen's size.
#pragma once

namespace standin {

// GetSystemMetrics' screen size, for tests; none puts the real one back.
void OverrideScreenSize(int width, int height);
void ClearScreenSizeOverride();

}  // namespace standin
