// The stand-in hears the system wake on the system bus, here a private bus
// of the test's own, and tells every top-level window. The bus connection
// is the process's, so each case needs a process of its own (as ctest runs
// them).
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/platform_start.h"
#include "seam/testing.h"
#include "win32.h"

namespace {

namespace seam = standin::testing;
using Clock = std::chrono::steady_clock;

constexpr auto Deadline = std::chrono::seconds(20);
const QString LoginPath = QStringLiteral("/org/freedesktop/login1");
const QString LoginManager = QStringLiteral("org.freedesktop.login1.Manager");

// The defaulted equality lets whole lists be compared, so window, event and order must all match.
struct Heard {
    HWND Window;
    WPARAM Event;
    bool operator==(const Heard&) const = default;
};

// A static inside a function, since a window procedure is a plain function that cannot reach the
// fixture. SetUp does not empty it; a case that wants a second round clears it itself.
std::vector<Heard>& HeardSoFar() {
    static std::vector<Heard> heard;
    return heard;
}

void PrintTo(const Heard& heard, std::ostream* out) { *out << heard.Window << " event " << heard.Event; }

LRESULT CALLBACK ListeningProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_POWERBROADCAST) HeardSoFar().push_back({hwnd, wParam});
    // Everything still gets the default handling, recorded or not: creation messages pass through
    // here too, and a refused WM_NCCREATE would make CreateWindowExA fail.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

char programName[] = "standin_power_tests";
char* arguments[] = {programName, nullptr};

class PowerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before StartPlatform, as Qt picks its platform plugin when the application
        // object is made. The offscreen one needs no display server.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        standin::StartPlatform(1, arguments);
        WNDCLASSEXA cls{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = ListeningProc;
        cls.lpszClassName = "Listening";
        ASSERT_NE(RegisterClassExA(&cls), 0);
    }

    void TearDown() override {
        seam::Reset();
        // A case that never started the daemon has nothing to stop. Otherwise it gets ten seconds
        // to end by itself before it is killed.
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(10000)) daemon_.kill();
        }
    }

    // A bus that the stand-in takes for the system bus: dbus-daemon with a
    // configuration of the test's own, its socket in the test's directory.
    void StartSystemBus() {
        ASSERT_TRUE(directory_.isValid());
        const QString config = directory_.filePath("system.conf");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>system</type>\n"
                                  "  <listen>unix:path=%1/system_bus_socket</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(directory_.path())
                       .toUtf8());
        // Closing writes out what QFile still buffers, so the daemon finds the whole configuration
        // when it starts.
        file.close();
        // With --nofork the daemon stays the direct child of daemon_, which TearDown can then
        // stop; --print-address sends the address to the standard output read below.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon_.waitForStarted(20000)) << "dbus-daemon: " << daemon_.errorString().toStdString();
        // One wait may bring only part of a line, so it waits again until the line's end is there.
        // A timeout or the daemon's exit also ends the loop, and the check for an empty address
        // then reports it.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(20000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty()) << "dbus-daemon gave no address; its stderr: "
                                         << daemon_.readAllStandardError().toStdString();
        // Qt reads this when the process first asks for the system bus and keeps that connection,
        // so a later change would have no effect.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8().constData(), 1);
    }

    static HWND CreateTopLevel(DWORD style) {
        return CreateWindowExA(0, "Listening", "Listening", style | WS_CAPTION, 10, 10, 100, 80, nullptr, nullptr,
                               nullptr, nullptr);
    }

    // A call on the stand-in's own connection: the bus answers it only
    // after everything the connection sent before, the listener's match
    // rule among them, and the answer comes after every signal routed to it.
    static void RoundTripOnTheStandInsConnection() {
        const QDBusMessage reply = QDBusConnection::systemBus().call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Waits until count messages have been heard in all.
    static void WaitUntilHeard(std::size_t count) {
        // The count is of the whole list, not of messages since this call. More than count also
        // passes, so callers compare the exact list afterwards.
        const auto start = Clock::now();
        while (HeardSoFar().size() < count && Clock::now() - start < Deadline) seam::ProcessPendingMessages();
        ASSERT_GE(HeardSoFar().size(), count) << "heard within "
                                              << std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     Clock::now() - start)
                                                     .count()
                                              << " ms";
    }

    // For PrepareForSleep the argument is true before the system sleeps and false once it has
    // woken.
    static QDBusMessage Signal(const QString& path, const QString& interface, const QString& name, bool argument) {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal << argument;
        return signal;
    }

    // Declared before daemon_ and so destroyed after it: the directory with the socket outlasts
    // the process that uses it.
    QTemporaryDir directory_;
    QProcess daemon_;
    QString address_;
};

TEST_F(PowerEventsTest, LogindsWakeReachesEveryTopLevelWindowAndNothingElseDoes) {
    StartSystemBus();
    HWND shown = CreateTopLevel(WS_VISIBLE);
    HWND hidden = CreateTopLevel(0);
    // The child has the same window procedure, so a broadcast that reached it would show up as an
    // extra entry in the list.
    HWND child = CreateWindowExA(0, "Listening", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, shown, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(child, nullptr);
    // The listener joins the bus once the loop runs.
    seam::ProcessPendingMessages();
    // The bus does not keep signals for later subscribers: one sent before the listener's match
    // rule is in place would be lost, and the wait would run out.
    RoundTripOnTheStandInsConnection();

    // A separate connection under its own name, so that the signals travel through the bus as
    // another process's would.
    QDBusConnection logind = QDBusConnection::connectToBus(address_, QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected()) << logind.lastError().message().toStdString();
    logind.send(Signal(LoginPath, LoginManager, QStringLiteral("PrepareForSleep"), false));
    WaitUntilHeard(4);
    // Two events for two windows make the four messages awaited: the first event goes to both
    // windows, in the order of their creation, before the second goes to either.
    const std::vector<Heard> resume = {{shown, PBT_APMRESUMEAUTOMATIC},
                                       {hidden, PBT_APMRESUMEAUTOMATIC},
                                       {shown, PBT_APMRESUMESUSPEND},
                                       {hidden, PBT_APMRESUMESUSPEND}};
    EXPECT_EQ(HeardSoFar(), resume);

    // Going to sleep, and look-alikes: nothing. They reach the stand-in
    // before the wake that follows them, from the same sender.
    HeardSoFar().clear();
    // Each of these four differs from the real wake in one thing: the argument, the signal's name,
    // the object path, the interface.
    logind.send(Signal(LoginPath, LoginManager, QStringLiteral("PrepareForSleep"), true));
    logind.send(Signal(LoginPath, LoginManager, QStringLiteral("PrepareForShutdown"), false));
    logind.send(Signal(QStringLiteral("/org/freedesktop/login1/session/self"), LoginManager,
                       QStringLiteral("PrepareForSleep"), false));
    logind.send(Signal(LoginPath, QStringLiteral("org.freedesktop.login1.Session"),
                       QStringLiteral("PrepareForSleep"), false));
    logind.send(Signal(LoginPath, LoginManager, QStringLiteral("PrepareForSleep"), false));
    WaitUntilHeard(4);
    // WaitUntilHeard stops at the fourth message. The round trip and one more run of the loop
    // bring in any late extra before the lists are compared.
    RoundTripOnTheStandInsConnection();
    seam::ProcessPendingMessages();
    EXPECT_EQ(HeardSoFar(), resume);
    // This only takes the name out of Qt's table; the connection closes when the local logind
    // object is gone as well.
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
}

TEST_F(PowerEventsTest, WithoutASystemBusWindowsWorkAndHearNothing) {
    ASSERT_TRUE(directory_.isValid());
    // No socket exists at this path, so joining fails, and the machine's real system bus is not
    // used instead.
    const std::string nowhere = "unix:path=" + directory_.filePath("no_bus_here").toStdString();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", nowhere.c_str(), 1);
    HWND window = CreateTopLevel(WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    seam::ProcessPendingMessages();
    // An ordinary message has to pass through the loop although the bus could not be joined; it is
    // no power event, so the list stays empty.
    PostMessageA(window, WM_USER, 1, 2);
    EXPECT_TRUE(seam::ProcessPendingMessages());
    EXPECT_TRUE(HeardSoFar().empty());
    EXPECT_FALSE(QDBusConnection::systemBus().isConnected());
}

}  // namespace
