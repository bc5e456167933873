// The look of the platform's classic theme: its system colours and a
// style with its sunken and raised 3-D edges, for the frames and the
// controls the stand-in draws.
#pragma once

#include <QColor>
#include <QPalette>

class QStyle;
class QWidget;

namespace standin {

// GetSysColor's value for a COLOR_ index, classic theme; black for an
// index the platform does not have.
QColor SystemColour(int index);
// A class brush given as a small number is a system colour index plus
// one; nothing for a null brush or a real brush handle.
bool ClassBrushColour(const void* brush, QColor& colour);
QPalette ClassicPalette();
// Gives a stand-in widget the classic style and palette; its children
// are given theirs when they are made.
void UseClassicLook(QWidget* widget);

}  // namespace standin
