// A notification icon as a StatusNotifierItem on the session bus, for the
// desktops whose notification area is a StatusNotifierItem host (KDE,
// GNOME with AppIndicator, Xfce, LXQt). The toolkit's own item decides
// once per process whether the bus has a host and offers no menu, so a
// host that starts later never gets it and a right click never reaches
// the owner; this one registers with each watcher that comes and reports
// every button.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace standin {

// One size of the icon: width, height, ARGB pixels in network byte order.
struct SniPixmap {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
};
using SniPixmaps = QList<SniPixmap>;

struct SniToolTip {
    QString IconName;
    SniPixmaps Pixmaps;
    QString Title;
    QString Text;
};

// Whether the session bus has a watcher with a host registered.
bool StatusNotifierHostPresent();

class StatusNotifierMenu;

class StatusNotifierItem final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")

public:
    // report gets the mouse message of each button released over the item.
    explicit StatusNotifierItem(std::function<void(unsigned)> report);
    ~StatusNotifierItem() override;

    void Show(const QIcon& icon, const QString& tip);
    // Registers with the watcher that is there now.
    void Register();

    // What the host reads.
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const;
    QString status() const { return QStringLiteral("Active"); }
    SniPixmaps iconPixmap() const { return Pixmaps; }
    SniToolTip toolTip() const { return {QString(), {}, Tip_, QString()}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;
    QString Tip() const { return Tip_; }

    // The host's menu was asked for on the path it was offered under.
    void MenuOpened(const QString& path);

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewToolTip();
    void NewMenu();

private:
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(standin::SniPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(standin::SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

    std::function<void(unsigned)> Report;
    QString ConnectionName;
    QDBusConnection Bus;
    std::unique_ptr<StatusNotifierMenu> Menu_;
    int MenuPathIndex = 0;
    SniPixmaps Pixmaps;
    QString Tip_;
};

}  // namespace standin

Q_DECLARE_METATYPE(standin::SniPixmap)
Q_DECLARE_METATYPE(standin::SniToolTip)
