#include "user32/input_router.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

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
                    ReportKeyEvent(window, *static_cast<QKeyEvent*>(event));
                    return true;
                }
                return false;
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
    widget->setAttribute(Qt::WA_InputMethodEnabled, false);
    widget->installEventFilter(&Router());
}

}  // namespace standin
