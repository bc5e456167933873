// Where the desktop has no notification area at all: a notification icon
// shown in a small top-most window of its own, so that a hidden window can
// still be brought back.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

#include "win32.h"

namespace standin {

class TrayFallbackWindow final : public QWidget {
public:
    // report gets the mouse messages the icon's owner is to be told of.
    explicit TrayFallbackWindow(std::function<void(UINT mouseMessage)> report);
    void Show(const QIcon& icon, const QString& tip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Report(UINT mouseMessage);
    void PlaceOnScreen();

    std::function<void(UINT)> ReportMouse;
    QIcon Icon;
    QString Tip;
};

}  // namespace standin
