#include "user32/input_router.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "user32/keyboard.h"
#include "user32/window_activation.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

UINT ButtonDownMessage(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton: return WM_RBUTTONDOWN;
        case Qt::MiddleButton: return WM_MBUTTONDOWN;
        default: return WM_LBUTTONDOWN;
    }
}

// What the toolkit does for a real press, done for the stand-in's own
// synthesised ones: the focus goes to the first widget up the chain that
// takes focus by click.
void GiveClickFocus(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow()) return;
    }
}

// Whether the user runs an input method (IBus, fcitx...) that is to take
// the keys first; the toolkit's own compose handling is not one: dead keys
// and the compose key are the stand-in's, as the platform's layouts have
// them.
bool InputMethodInUse() {
    for (const char* name : {"QT_IM_MODULES", "QT_IM_MODULE"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view first = std::string_view(value).substr(0, std::string_view(value).find(';'));
        return first != "compose" && first != "none" && !first.empty();
    }
    return false;
}

class InputRouter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Every key is the program's: no toolkit shortcut, mnemonics included.
                event->accept();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (HWND window = WindowOfWidget(watched)) {
                    ReportKeyInTurn(window, *static_cast<QKeyEvent*>(event));
                    return true;
                }
                return false;
            case QEvent::InputMethod:
                // The platform hands an input method's text to the window
                // as characters, through the window's own procedure and
                // whatever filters it: nothing goes into the text around it.
                if (HWND window = WindowOfWidget(watched)) {
                    ReportCommittedText(window, static_cast<QInputMethodEvent*>(event)->commitString());
                    return true;
                }
                return false;
            case QEvent::InputMethodQuery:
                return AnswerInputMethodQuery(watched, static_cast<QInputMethodQueryEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return OnMousePress(watched, static_cast<QMouseEvent*>(event));
            case QEvent::FocusIn:
                NoteToolkitFocus(WindowOfWidget(watched));
                return false;
            default:
                return false;
        }
    }

private:
    // With an input method the keys come to the window after the text it
    // made of the keys before them: that text comes as a queued signal,
    // and IBus answers a key only once its text has been sent, so a key
    // put in the queue behind it keeps the order they were typed in.
    void ReportKeyInTurn(HWND window, const QKeyEvent& event) {
        if (!InputMethodInUse()) {
            ReportKeyEvent(window, event);
            return;
        }
        std::shared_ptr<const QKeyEvent> key(event.clone());
        // The window may be gone by then (a key that closes it, the next
        // one behind it).
        QMetaObject::invokeMethod(
            this, [window, key] { if (IsWindowHandle(window)) ReportKeyEvent(window, *key); }, Qt::QueuedConnection);
    }

    // The widget answers, but whether it takes an input method is ours.
    static bool AnswerInputMethodQuery(QObject* watched, QInputMethodQueryEvent* query) {
        if ((query->queries() & Qt::ImEnabled) == 0) return false;
        watched->event(query);
        query->setValue(Qt::ImEnabled, InputMethodInUse());
        return true;
    }

    static bool OnMousePress(QObject* watched, QMouseEvent* event) {
        HWND window = WindowOfWidget(watched);
        HWND topLevel = TopLevelOf(window);
        if (topLevel == nullptr) return false;
        const bool inactive = ActiveTopLevel() != topLevel || (event->spontaneous() && TakeToolkitActivation(topLevel));
        if (inactive) {
            const LRESULT answer = DeliverMessage(topLevel, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topLevel),
                                                  MAKELPARAM(HTCLIENT, ButtonDownMessage(event->button())));
            if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) ActivateTopLevel(topLevel);
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return true;
        }
        if (!event->spontaneous()) GiveClickFocus(qobject_cast<QWidget*>(watched));
        return false;
    }
};

InputRouter& Router() {
    static InputRouter* router = new InputRouter;
    return *router;
}

}  // namespace

void RouteInputOf(QWidget* widget) {
    widget->setAttribute(Qt::WA_InputMethodEnabled, InputMethodInUse());
    widget->installEventFilter(&Router());
}

}  // namespace standin
