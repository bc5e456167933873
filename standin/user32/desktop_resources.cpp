/*
 * Answers the program's requests for its icons, the arrow cursor and the screen's size from one
 * state shared by the whole process. An icon is decoded when first asked for and then kept under
 * its normalized name, so that later requests return the same handle. An overridden screen size
 * takes precedence over the primary screen's.
 */
#include "user32/desktop_resources.h"

#include <QGuiApplication>
#include <QScreen>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gdi32/gdi_objects.h"
#include "gdi32/icon_image.h"
#include "kernel32/embedded_resources.h"
#include "kernel32/process.h"

namespace standin {

namespace {

struct DesktopState {
    // Handles stay valid for the life of the process, as the program expects.
    std::map<std::string, std::unique_ptr<StandInIcon>> Icons;
    StandInCursor Arrow;
    std::optional<QSize> Screen;
};

// The state is never deleted, so handles into it outlast even the destruction of static objects at
// exit.
DesktopState& State() {
    static DesktopState* state = new DesktopState;
    return *state;
}

// One key for each way to write a name: number 101 becomes "#101", "main" and "Main" both become
// "MAIN". The number is tested for first, because such a value is no pointer to text.
std::string ResourceKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

void OverrideScreenSize(int width, int height) { State().Screen = QSize(width, height); }

void ClearScreenSizeOverride() { State().Screen.reset(); }

}  // namespace standin

using namespace standin;

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    // The platform's own icons (a null instance) are not needed.
    if (instance == nullptr || instance != ProgramModule() || name == nullptr) return nullptr;
    auto& icons = State().Icons;
    const std::string key = ResourceKey(name);
    if (auto it = icons.find(key); it != icons.end()) return it->second.get();
    // The group only lists the icon's images; the entry picked from it gives the id under which
    // the image itself is stored. A failure on the way is not remembered, so the next request
    // tries again.
    const ResourceData group = FindEmbeddedResource(RT_GROUP_ICON, name);
    const int imageId = PickGroupIconEntry(group.Bytes, group.Size);
    if (imageId == 0) return nullptr;
    const ResourceData image = FindEmbeddedResource(RT_ICON, MAKEINTRESOURCEA(imageId));
    QImage decoded = DecodeIconImage(image.Bytes, image.Size);
    if (decoded.isNull()) return nullptr;
    auto icon = std::make_unique<StandInIcon>();
    icon->Image = std::move(decoded);
    // The map owns the icon through a pointer, so adding others does not move it.
    return icons.emplace(key, std::move(icon)).first->second.get();
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr && name == IDC_ARROW) return &State().Arrow;
    return nullptr;
}

int WINAPI GetSystemMetrics(int index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
    QSize size;
    if (State().Screen) {
        size = *State().Screen;
    } else if (QGuiApplication::instance() != nullptr && QGuiApplication::primaryScreen() != nullptr) {
        size = QGuiApplication::primaryScreen()->geometry().size();
    }
    return index == SM_CXSCREEN ? size.width() : size.height();
}
