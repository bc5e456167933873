#include "user32/message_queue.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <deque>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

#include "kernel32/call_hook.h"
#include "kernel32/clock.h"
#include "kernel32/text.h"
#include "user32/power_broadcast.h"
#include "user32/timers.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

struct InputMessage {
    MSG Msg{};
    unsigned Modifiers = 0;
};

struct QueueState {
    std::deque<MSG> Posted;
    std::deque<InputMessage> Input;
    bool QuitPending = false;
    bool QuitPosted = false;
    int ExitCode = 0;
    unsigned KeyState = 0;
};

QueueState& State() {
    static QueueState state;
    return state;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD character) {
    return MSG{window, message, wParam, lParam, static_cast<DWORD>(MonotonicMs()), {0, 0}, character};
}

// Without a toolkit only timers can ever wake the thread.
void WaitWithoutToolkit() {
    const auto due = NextTimerDue();
    if (due && !TestClockRunning()) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::max<std::int64_t>(*due - MonotonicUs(), 0)));
        return;
    }
    // Nothing will ever come: wait as the platform's loop would.
    for (;;) pause();
}

}  // namespace

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD character, unsigned modifiers) {
    State().Input.push_back({MakeMessage(window, message, wParam, lParam, character), modifiers});
}

unsigned KeyStateOfCurrentMessage() { return State().KeyState; }

Fetched FetchMessage(MSG& msg, bool takeQuit) {
    QueueState& s = State();
    if (!s.Posted.empty()) {
        msg = s.Posted.front();
        s.Posted.pop_front();
        return Fetched::Message;
    }
    // The quit comes once the posted messages are gone, before input and timers.
    if (s.QuitPending) {
        if (takeQuit) {
            s.QuitPending = false;
            msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(s.ExitCode), 0, 0);
        }
        return Fetched::Quit;
    }
    if (!s.Input.empty()) {
        msg = s.Input.front().Msg;
        s.KeyState = s.Input.front().Modifiers;
        s.Input.pop_front();
        return Fetched::Message;
    }
    return FetchDueTimer(msg) ? Fetched::Message : Fetched::Nothing;
}

void PumpToolkitEvents() {
    if (QCoreApplication::instance() == nullptr) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Deletions asked for outside any event handler wait for an event loop
    // that never runs here; left pending they would keep the wait below
    // from blocking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WaitForToolkitOrDeadline() {
    if (QCoreApplication::instance() == nullptr) {
        WaitWithoutToolkit();
        return;
    }
    WakeToolkitWhenTimerDue();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    CancelTimerWake();
}

bool QuitWasPosted() { return State().QuitPosted; }

int QuitCode() { return State().ExitCode; }

void ResetMessageQueue() { State() = QueueState{}; }

constexpr UINT FirstRegisteredMessage = 0xC000;
constexpr UINT LastRegisteredMessage = 0xFFFF;

// Registered names keep their numbers for the life of the process, across
// test resets, as they do for a whole session on the platform.
std::map<std::string, UINT>& RegisteredMessages() {
    static auto* numbers = new std::map<std::string, UINT>;
    return *numbers;
}

}  // namespace standin

using namespace standin;

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window makes a message for the thread itself.
    if (hwnd != nullptr && !IsWindowHandle(hwnd)) return FALSE;
    State().Posted.push_back(MakeMessage(hwnd, message, wParam, lParam, 0));
    return TRUE;
}

// Names are matched without regard to case.
UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
    if (name == nullptr || *name == '\0') return 0;
    std::string key = UpperCase(name);
    auto& numbers = RegisteredMessages();
    if (const auto found = numbers.find(key); found != numbers.end()) return found->second;
    const UINT number = FirstRegisteredMessage + static_cast<UINT>(numbers.size());
    if (number > LastRegisteredMessage) return 0;
    numbers.emplace(std::move(key), number);
    return number;
}

void WINAPI PostQuitMessage(int exitCode) {
    LogCall([&] { return "PostQuitMessage " + std::to_string(exitCode); });
    QueueState& s = State();
    s.QuitPending = true;
    s.QuitPosted = true;
    s.ExitCode = exitCode;
}

// The window and range filters are not needed by the program and are not
// applied: every message of the thread comes back.
BOOL WINAPI GetMessageA(LPMSG msg, HWND, UINT, UINT) {
    if (msg == nullptr) return -1;
    for (;;) {
        // Each wake is a chance to see a sleep that went unannounced; the
        // boot clock's timer makes one on waking when a timer fell due.
        ReportResumeIfSlept();
        PumpToolkitEvents();
        switch (FetchMessage(*msg, true)) {
            case Fetched::Message:
                return TRUE;
            case Fetched::Quit:
                return FALSE;
            case Fetched::Nothing:
                break;
        }
        WaitForToolkitOrDeadline();
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if ((msg->lPrivate & DeadCharacterBit) != 0) {
                const UINT deadMessage = msg->message == WM_KEYDOWN ? WM_DEADCHAR : WM_SYSDEADCHAR;
                State().Posted.push_back(MakeMessage(msg->hwnd, deadMessage, msg->lPrivate & 0xFF, msg->lParam, 0));
                return TRUE;
            }
            for (DWORD characters = msg->lPrivate; (characters & 0xFF) != 0; characters >>= 8) {
                const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
                State().Posted.push_back(MakeMessage(msg->hwnd, charMessage, characters & 0xFF, msg->lParam, 0));
            }
            return TRUE;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0 && IsTimerCallback(msg->hwnd, msg->wParam, msg->lParam)) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    return DeliverMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
