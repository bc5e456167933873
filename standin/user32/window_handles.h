// The stand-in's window records: what a handle stands for, and how the
// other parts of the stand-in reach them.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "win32.h"

namespace standin {

struct WindowClass {
    std::string Name;  // as registered
    WNDCLASSEXA Record{};
    // Builds the Qt widget of a control of this class; null for the
    // program's own classes, which get a plain widget.
    QWidget* (*CreateWidget)(HWND window, QWidget* parent) = nullptr;
};

}  // namespace standin

struct StandInWindow {
    const standin::WindowClass* Class = nullptr;
    WNDPROC Proc = nullptr;
    std::string Text;  // Windows-1252; the edit control keeps its own in the widget
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int Id = 0;
    HWND Parent = nullptr;
    // The rectangle as the program gave it: outer size for a top-level
    // window, client coordinates of the parent for a child.
    int X = 0, Y = 0, Width = 0, Height = 0;
    HFONT Font = nullptr;
    LONG_PTR UserData = 0;
    QPointer<QWidget> Widget;
};

namespace standin {

bool IsWindowHandle(HWND window);
HWND TopLevelOf(HWND window);
// The window a widget (or one of its parents) stands for; null if none.
HWND WindowOfWidget(const QObject* widget);
QWidget* WidgetOf(HWND window);
const std::vector<HWND>& WindowsInCreationOrder();

// SendMessageA without the call log: the stand-in's own deliveries.
LRESULT DeliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void NotifyParent(HWND control, WORD code);

// WM_GETTEXT's contract: at most capacity - 1 characters and a zero.
LRESULT CopyTextOut(std::string_view text, WPARAM capacity, LPARAM buffer);
std::string TextOfMessage(LPARAM text);

// The text a window shows, Windows-1252, whichever control keeps it.
std::string WindowTextOf(HWND window);

// How a window appears in the call log: the class name of a top-level
// window ("WndClass"), the class and id of a child ("EDIT#1"), "0" for none.
std::string WindowLogName(HWND window);

// The name a window will have in the log, before it exists.
std::string LogNameFor(const WindowClass* cls, std::string_view givenClass, DWORD style, HMENU menu);

// Every window there is, owned here; the registry adds and takes them.
struct WindowTable {
    std::vector<std::unique_ptr<StandInWindow>> Windows;
    std::vector<HWND> Order;
    std::unordered_set<HWND> Valid;
    QHash<const QObject*, HWND> ByWidget;
};
WindowTable& Windows();
// The handle stops being one; the record stays until the table drops it.
void ForgetWindow(HWND window);

}  // namespace standin
