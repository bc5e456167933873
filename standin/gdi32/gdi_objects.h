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
};

struct StandInCursor {
    Qt::CursorShape Shape = Qt::ArrowCursor;
};

namespace standin {

// A null icon for a null handle, or while there is no toolkit.
QIcon IconOf(HICON icon);

}  // namespace standin
