// What the stand-in's font, icon and cursor handles stand for.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>

#include "win32.h"

struct StandInFont {
    QFont Font;
};

struct StandInIcon {
    QImage Image;
    // Made on first use and freed with the handle: the toolkit caches the
    // pixels it draws by the icon they come from, so a new icon for each
    // use would leave a new entry behind each time.
    QIcon Icon;
};

struct StandInCursor {
    Qt::CursorShape Shape = Qt::ArrowCursor;
};

namespace standin {

// The handle's one toolkit icon; a null icon for a null handle, or while
// there is no toolkit.
const QIcon& IconOf(HICON icon);

}  // namespace standin
