/*
 * Gives a widget the look of the classic Windows theme from one fixed colour table, whatever the
 * desktop's own theme is. SystemColour reads the table by COLOR_ index; ClassBrushColour turns a
 * window class's background value into such an index, and ClassicPalette spreads the entries over
 * Qt's palette roles. UseClassicLook applies that palette together with a single style object
 * which all widgets given this look share.
 */
#include "host/classic_look.h"

#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <array>
#include <cstdint>

namespace standin {

namespace {

// Classic theme ("Windows Standard"), indexed by COLOR_ value.
constexpr std::array<QRgb, 31> ClassicColours = {
    qRgb(212, 208, 200),  // COLOR_SCROLLBAR
    qRgb(58, 110, 165),   // COLOR_BACKGROUND
    qRgb(10, 36, 106),    // COLOR_ACTIVECAPTION
    qRgb(128, 128, 128),  // COLOR_INACTIVECAPTION
    qRgb(212, 208, 200),  // COLOR_MENU
    qRgb(255, 255, 255),  // COLOR_WINDOW
    qRgb(0, 0, 0),        // COLOR_WINDOWFRAME
    qRgb(0, 0, 0),        // COLOR_MENUTEXT
    qRgb(0, 0, 0),        // COLOR_WINDOWTEXT
    qRgb(255, 255, 255),  // COLOR_CAPTIONTEXT
    qRgb(212, 208, 200),  // COLOR_ACTIVEBORDER
    qRgb(212, 208, 200),  // COLOR_INACTIVEBORDER
    qRgb(128, 128, 128),  // COLOR_APPWORKSPACE
    qRgb(10, 36, 106),    // COLOR_HIGHLIGHT
    qRgb(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    qRgb(212, 208, 200),  // COLOR_BTNFACE
    qRgb(128, 128, 128),  // COLOR_BTNSHADOW
    qRgb(128, 128, 128),  // COLOR_GRAYTEXT
    qRgb(0, 0, 0),        // COLOR_BTNTEXT
    qRgb(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    qRgb(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    qRgb(64, 64, 64),     // COLOR_3DDKSHADOW
    qRgb(212, 208, 200),  // COLOR_3DLIGHT
    qRgb(0, 0, 0),        // COLOR_INFOTEXT
    qRgb(255, 255, 225),  // COLOR_INFOBK
    qRgb(181, 181, 181),  // (unused)
    qRgb(0, 0, 128),      // COLOR_HOTLIGHT
    qRgb(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    qRgb(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    qRgb(10, 36, 106),    // COLOR_MENUHILIGHT
    qRgb(212, 208, 200),  // COLOR_MENUBAR
};

// Positions in ClassicColours, so they hold only while the table keeps its order: a row added or
// removed in the middle would shift every colour after it.
constexpr int ColourWindow = 5;
constexpr int ColourWindowText = 8;
constexpr int ColourHighlight = 13;
constexpr int ColourHighlightText = 14;
constexpr int ColourButtonFace = 15;
constexpr int ColourButtonShadow = 16;
constexpr int ColourGrayText = 17;
constexpr int ColourButtonText = 18;
constexpr int ColourButtonHighlight = 20;
constexpr int ColourDarkShadow = 21;
constexpr int ColourLight = 22;
constexpr int ColourInfoText = 23;
constexpr int ColourInfoBackground = 24;

// Created on the first call and kept, because QWidget::setStyle does not take ownership: the style
// has to outlive each widget using it.
QStyle* ClassicStyle() {
    // Qt's own rendering of the classic theme; built into every Qt.
    static QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
    return style;
}

}  // namespace

QColor SystemColour(int index) {
    // Checked while still signed: a negative index cast to size_t would become a huge one.
    if (index < 0 || index >= static_cast<int>(ClassicColours.size())) return QColor(Qt::black);
    return QColor(ClassicColours[static_cast<std::size_t>(index)]);
}

// A window class may give a COLOR_ index plus one in place of a brush handle, the one added so
// that index 0 differs from no brush. Values 1 to 31 are read that way: 16 becomes index 15, the
// button face, (212, 208, 200). For null or anything larger, such as a real handle, the result is
// false and colour stays untouched.
bool ClassBrushColour(const void* brush, QColor& colour) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value == 0 || value > ClassicColours.size()) return false;
    colour = SystemColour(static_cast<int>(value) - 1);
    return true;
}

QPalette ClassicPalette() {
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, SystemColour(ColourButtonFace));
        p.setColor(group, QPalette::Button, SystemColour(ColourButtonFace));
        // A disabled field loses its white ground and takes the button face, with its text in
        // grey.
        p.setColor(group, QPalette::Base, SystemColour(disabled ? ColourButtonFace : ColourWindow));
        p.setColor(group, QPalette::WindowText, SystemColour(disabled ? ColourGrayText : ColourWindowText));
        p.setColor(group, QPalette::Text, SystemColour(disabled ? ColourGrayText : ColourWindowText));
        p.setColor(group, QPalette::ButtonText, SystemColour(disabled ? ColourGrayText : ColourButtonText));
        p.setColor(group, QPalette::Light, SystemColour(ColourButtonHighlight));
        p.setColor(group, QPalette::Midlight, SystemColour(ColourLight));
        p.setColor(group, QPalette::Mid, SystemColour(ColourButtonShadow));
        p.setColor(group, QPalette::Dark, SystemColour(ColourButtonShadow));
        p.setColor(group, QPalette::Shadow, SystemColour(ColourDarkShadow));
        p.setColor(group, QPalette::Highlight, SystemColour(ColourHighlight));
        p.setColor(group, QPalette::HighlightedText, SystemColour(ColourHighlightText));
        p.setColor(group, QPalette::ToolTipBase, SystemColour(ColourInfoBackground));
        p.setColor(group, QPalette::ToolTipText, SystemColour(ColourInfoText));
    }
    return p;
}

void UseClassicLook(QWidget* widget) {
    // Without the style the widget keeps the one it has, but still gets the colours.
    if (QStyle* style = ClassicStyle()) widget->setStyle(style);
    widget->setPalette(ClassicPalette());
}

}  // namespace standin
