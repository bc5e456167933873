#include <QFontDatabase>
#include <QFontMetrics>
#include <QPixmap>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "kernel32/call_hook.h"
#include "gdi32/gdi_objects.h"
#include "kernel32/text.h"
#include "host/platform_start.h"

namespace standin {

namespace {

struct GdiState {
    // Handles stay valid for the life of the process, as the program expects.
    std::vector<std::unique_ptr<StandInFont>> Fonts;
};

GdiState& State() {
    static GdiState* state = new GdiState;
    return *state;
}

std::string UpperFace(std::string_view face) {
    std::string upper(face);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool IsSystemSansFace(std::string_view face) {
    const std::string upper = UpperFace(face);
    return upper.empty() || upper == "MS SANS SERIF" || upper == "MS SHELL DLG";
}

// The face asked for where this system has it, then the faces the
// platform would put in its place, then the desktop's own sans face.
QFont FontForFace(std::string_view face) {
    QStringList families;
    if (!face.empty()) families << QString::fromStdString(Cp1252ToUtf8(face));
    if (IsSystemSansFace(face)) families << QStringLiteral("Microsoft Sans Serif");
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QStringList available;
    for (const QString& family : families)
        if (QFontDatabase::hasFamily(family)) available << family;
    if (available.isEmpty() && !IsSystemSansFace(face)) available = families;
    QFont font = general;
    available << general.family();
    font.setFamilies(available);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

const QIcon& IconOf(HICON icon) {
    static const QIcon none;
    if (icon == nullptr || !ToolkitRunning()) return none;
    if (icon->Icon.isNull()) icon->Icon = QIcon(QPixmap::fromImage(icon->Image));
    return icon->Icon;
}

}  // namespace standin

using namespace standin;

HFONT WINAPI CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                         DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
    const std::string face = faceName ? faceName : "";
    LogCall([&] { return "CreateFontA " + std::to_string(height) + " " + std::to_string(weight) + " " + face; });
    if (!ToolkitRunning()) return nullptr;
    QFont font = FontForFace(face);
    if (height < 0) {
        // A negative height is the characters' own height.
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A positive one is the cell's, leading included: the largest font that fits.
        int pixels = height;
        do {
            font.setPixelSize(pixels);
        } while (--pixels > 1 && QFontMetrics(font).height() > height);
    }
    font.setWeight(static_cast<QFont::Weight>(weight == 0 ? QFont::Normal : std::clamp(weight, 1, 1000)));
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeOut != 0);
    auto record = std::make_unique<StandInFont>();
    record->Font = font;
    State().Fonts.push_back(std::move(record));
    return State().Fonts.back().get();
}
