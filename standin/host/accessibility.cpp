#include "host/accessibility.h"

#include "host/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace standin {

namespace {

// The field's text as the toolkit's own line edit interface gives it, but
// for the attribute runs: that one says every run ends where it starts, and
// Orca, which speaks a line run by run, then speaks nothing of the text.
class FieldInterface final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit FieldInterface(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Field()->isReadOnly();
        state.readOnly = Field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Field()->text();
        return QAccessibleWidget::text(kind);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Field()->hasSelectedText()) return;
        *start = Field()->selectionStart();
        *end = *start + static_cast<int>(Field()->selectedText().size());
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Field()->deselect(); }
    void setSelection(int, int start, int end) override { Field()->setSelection(start, end - start); }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return Field()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Field()->text().size()); }

    QRect characterRect(int offset) const override {
        const QString text = Field()->text();
        if (offset < 0 || offset >= text.size()) return {};
        const QFontMetrics metrics = Field()->fontMetrics();
        const QRect contents = Field()->contentsRect();
        const int x = contents.left() + metrics.horizontalAdvance(text.left(offset));
        const QRect local(x, contents.top(), metrics.horizontalAdvance(text.at(offset)), contents.height());
        return {Field()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}

    // One run of no attributes over the whole text.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        Field()->setSelection(start, end - start);
        Field()->insert(text);
    }

private:
    QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
};

// Asked once for each class a widget is, from its own up: the frames are
// plain widgets, so they are asked as "QWidget"; the field, a line edit
// of the stand-in's, is asked as "QLineEdit".
QAccessibleInterface* StandInInterface(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QLineEdit")) return new FieldInterface(static_cast<QLineEdit*>(widget));
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

// How a text is told: a notice window of its own for a window that stands
// without the keyboard (one coming up), else a notification only.
NoticeWindow WhereItStands(const QWidget* window) {
    return window->isVisible() && !window->isActiveWindow() ? NoticeWindow::ComingUp : NoticeWindow::Other;
}

// Texts of labels set while their window was hidden and which the window
// shows with: told once it has come up and taken the keyboard. Told before,
// Orca 43 spoke the time left a click shows and cut it short with the
// window's own title as the window came.
struct HeldTexts {
    QPointer<QWidget> Window;
    QStringList Texts;
};

HeldTexts& Held() {
    static HeldTexts held;
    return held;
}

void TellHeldTexts(QWidget* window) {
    HeldTexts& held = Held();
    if (window == nullptr || held.Window != window) return;
    const QStringList texts = std::exchange(held.Texts, {});
    held.Window = nullptr;
    for (const QString& text : texts) Announce(text, WhereItStands(window));
}

// A window that shows without taking the keyboard has no title spoken to
// cut its texts short: they are told a moment after it shows.
constexpr int HeldTextsWithoutKeyboardMs = 1000;

// Once what set the text is done: a window still hidden has its texts told
// now; one that has come up keeps them until it has the keyboard.
void SettleHeldTexts(QWidget* window) {
    if (Held().Window != window) return;
    if (!window->isVisible() || window->isActiveWindow()) {
        TellHeldTexts(window);
        return;
    }
    QTimer::singleShot(HeldTextsWithoutKeyboardMs, window, [window] { TellHeldTexts(window); });
}

}  // namespace

void InstallAccessibleFrames() {
    QAccessible::installFactory(StandInInterface);
    // A notice that stood for a window coming up ends as the program loses
    // the keyboard; the texts held for a window are told once the toolkit
    // has told the window's activation.
    static const bool watching = [] {
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
            if (window == nullptr) {
                EndNoticeWindow();
                return;
            }
            QWidget* held = Held().Window;
            if (held == nullptr || held->windowHandle() != window) return;
            QTimer::singleShot(0, held, [held] { TellHeldTexts(held); });
        });
        return true;
    }();
    static_cast<void>(watching);
}

void NameAfterItsWindow(QLineEdit* field) { field->setAccessibleName(field->window()->windowTitle()); }

namespace {

// The toolkit's connection to the accessibility bus, and its names for the
// objects on it.
QDBusConnection AccessibilityBus() { return QDBusConnection(QStringLiteral("a11y")); }

QString PathOf(QAccessibleInterface* accessible) {
    return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(accessible));
}

void SendStateChange(QDBusConnection& bus, QAccessibleInterface* accessible, const char* state, bool on) {
    QDBusMessage change = QDBusMessage::createSignal(PathOf(accessible), QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    change << QString::fromLatin1(state) << (on ? 1 : 0) << 0 << QVariant::fromValue(QDBusVariant(0)) << QVariantMap();
    bus.send(change);
}

}  // namespace

void AnnounceText(QWidget* label) {
    auto* text = qobject_cast<QLabel*>(label);
    if (text == nullptr || text->text().isEmpty()) return;
    QWidget* window = label->window();
    if (window->isVisible()) {
        Announce(text->text(), WhereItStands(window));
        return;
    }
    HeldTexts& held = Held();
    if (held.Window != window) {
        TellHeldTexts(held.Window);
        held = {window, {}};
    }
    const bool first = held.Texts.isEmpty();
    held.Texts.append(text->text());
    if (first) QTimer::singleShot(0, window, [window] { SettleHeldTexts(window); });
}

void TellVisibility(QWidget* window, bool visible) {
    if (!visible) EndNoticeWindow();
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    QDBusConnection bus = AccessibilityBus();
    if (frame == nullptr || !bus.isConnected()) return;
    for (int i = 0; i < frame->childCount(); ++i) {
        if (QAccessibleInterface* control = frame->child(i)) SendStateChange(bus, control, "visible", visible);
    }
}

}  // namespace standin
