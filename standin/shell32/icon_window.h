// A window that stands for a notification icon, in the XEmbed area or on
// its own: it draws the icon and tells its owner of each button as the
// shell reports it over an icon.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

#include "win32.h"

namespace standin {

class IconWindow : public QWidget {
public:
    void Show(const QIcon& icon, const QString& tip);

protected:
    // report gets the mouse messages the icon's owner is to be told of.
    IconWindow(std::function<void(UINT mouseMessage)> report, Qt::WindowFlags flags);

    // After the icon and tip have changed, before the window is shown.
    virtual void Prepare() {}
    // Whether the window may be shown now.
    virtual bool ReadyToShow() const { return true; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    QIcon Icon;
    QString Tip;

private:
    void Report(UINT mouseMessage);

    std::function<void(UINT)> ReportMouse;
};

}  // namespace standin
