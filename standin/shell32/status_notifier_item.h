// A notification icon as a StatusNotifierItem on the session bus, for the
// desktops whose notification area is a StatusNotifierItem host (KDE,
// GNOME with AppIndicator, Xfce, LXQt, waybar). The toolkit's own item
// decides once per process whether the bus has a host and offers no menu,
// so a host that starts later never gets it and a right click never
// reaches the owner; this one registers with each watcher that comes and
// reports every button.
//
// A right click reaches the item one of two ways: a host calls ContextMenu,
// or a host that shows nothing for an item without a menu opens the menu
// the item offers. Each host is answered for itself: the menu is offered
// only to a host that has shown, by what it asked for, that it needs one.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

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

class StatusNotifierMenu;
class StatusNotifierObject;

class StatusNotifierItem final : public QObject {
public:
    // report gets the mouse message of each button released over the item.
    // Without an address the item is on the session bus.
    explicit StatusNotifierItem(std::function<void(unsigned)> report, const QString& busAddress = {});
    ~StatusNotifierItem() override;

    void Show(const QIcon& icon, const QString& tip);
    // Registers with the watcher that is there now.
    void Register();

    // The item's own name on its bus, which hosts call it by.
    QString BusName() const;
    QString Tip() const { return Tip_; }
    // "Active", or "Passive" while a host's menu is being taken down.
    QString Status() const;

private:
    friend class StatusNotifierObject;
    friend class StatusNotifierMenu;

    // What the item has seen a host ask, by the host's own name on the bus.
    struct Host {
        bool ReadAll = false;
        bool WantsMenu = false;
        // Which of the menu's two paths the host was last given.
        int MenuPathIndex = 0;
    };
    QString MenuPathFor(const Host& host) const;
    // The menu, asked for on that path, is being shown: Xfce's panel asks
    // for the whole of it, AppIndicator reports it opened.
    void MenuAskedForWhole(const QString& host, const QString& path);
    void MenuOpened(const QString& host, const QString& path);
    void MenuClosed();

    void Report(unsigned mouseMessage) const { Report_(mouseMessage); }
    void EmitSignal(const char* name, const QVariantList& arguments = {});

    std::function<void(unsigned)> Report_;
    QString ConnectionName;
    QDBusConnection Bus;
    std::unique_ptr<StatusNotifierObject> Object;
    std::unique_ptr<StatusNotifierMenu> Menu_;
    SniPixmaps Pixmaps;
    QString Tip_;
    bool MenuClosing = false;
    QTimer MenuClosingEnd;
    // No later connection gets a name the bus gave before.
    QHash<QString, Host> Hosts;
};

}  // namespace standin

Q_DECLARE_METATYPE(standin::SniPixmap)
Q_DECLARE_METATYPE(standin::SniToolTip)
