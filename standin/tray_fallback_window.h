// Where the desktop has no notification area at all: a notification icon
// shown in a small top-most window of its own, so that a hidden window can
// still be brought back.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include "win32.h"

namespace standin {

class TrayFallbackWindow final : public QWidget {
public:
    TrayFallbackWindow(HWND owner, UINT id);
    void Show(const QIcon& icon, const QString& tip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Report(UINT mouseMessage);
    void PlaceOnScreen();

    HWND Owner;
    UINT Id;
    QIcon Icon;
    QString Tip;
};

}  // namespace standin
