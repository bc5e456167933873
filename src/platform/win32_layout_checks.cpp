// What the program's records rely on in the platform's own headers: the
// sizes it writes into cbSize are the sizes the system expects.
#include <cstddef>

#include "platform.h"

static_assert(sizeof(WNDCLASSEXA) == 48, "RegisterClassExA reads a 48-byte WNDCLASSEXA");
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the first form of NOTIFYICONDATAA ends after a 64-byte szTip");
static_assert(sizeof(NOTIFYICONDATAA) == 88, "the tray icon record is the first form, nothing after szTip");
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 24, "szTip follows six 32-bit fields");
static_assert(sizeof(NOTIFYICONDATAA::szTip) == 64, "the tip is copied whole, 64 bytes");
