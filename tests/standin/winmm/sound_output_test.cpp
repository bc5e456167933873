// Sound devices that make an open or a write wait: one that another
// program holds, as a sound card's own device is held while something else
// plays, and one that plays in real time (a sound server of the test's own
// with a null sink). No sound may wait to open a device; once it is open,
// every write waits for it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sstream>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound_device.h"
#include "standin/winmm/sound_output.h"
#include "standin/winmm/sound_reset.h"
#include "seam/testing.h"
#include "win32.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Deadline = std::chrono::seconds(30);

std::string Tail(const std::filesystem::path& log) {
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// A program of its own, its output in `log`, its input from `input` (or
// nothing).
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            const std::filesystem::path& log, int input = -1) {
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reaps it when it has; a process reaped before counts as ended.
bool HasExited(pid_t pid) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    return result == pid || (result < 0 && errno == ECHILD);
}

// Waits for the process to end by itself, and ends it when it does not.
bool AwaitExit(pid_t pid) {
    for (const auto start = Clock::now(); Clock::now() - start < Deadline;) {
        if (HasExited(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

bool Accepts(const std::filesystem::path& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

// Someone holds the lock of the exclusive device.
bool IsHeld(const std::filesystem::path& lock) {
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return !free;
}

// Until the started program is ready, failing with its log when it ends
// or does not get there in time.
void AwaitReady(pid_t pid, const char* program, const std::filesystem::path& log, const std::function<bool()>& ready) {
    ASSERT_GT(pid, 0) << "could not start " << program;
    const auto start = Clock::now();
    while (!ready()) {
        ASSERT_FALSE(HasExited(pid)) << program << " ended: " << Tail(log);
        ASSERT_LT(Clock::now() - start, Deadline) << program << " was not ready after "
                                                  << std::chrono::duration_cast<std::chrono::seconds>(Deadline).count()
                                                  << " s: " << Tail(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The sound card: one program at a time; what it is given is recorded.
class BusyDeviceTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        UseConfiguration("pcm_type.exclusive { lib \"" TOCKMAR_EXCLUSIVE_PCM "\" }\n"
                         "pcm.!default {\n"
                         "    type exclusive\n"
                         "    lock \"" + Lock().string() + "\"\n"
                         "    slave.pcm " + RecordingDevice() + "\n"
                         "}\n");
    }

    void TearDown() override {
        Release();
        SoundDeviceTest::TearDown();
    }

    std::filesystem::path Lock() const { return Directory() / "device.lock"; }

    // Another program opens the device and keeps it, waiting for sound on
    // its input that never comes.
    void Hold() {
        int pipe[2];
        ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
        holderInput_ = pipe[1];
        holder_ = Spawn({"aplay", "-q", "-D", "default", "-t", "raw", "-f", "S16_LE", "-c", "1", "-r", "11025"}, {},
                        Directory() / "aplay.log", pipe[0]);
        close(pipe[0]);
        AwaitReady(holder_, "aplay", Directory() / "aplay.log", [this] { return IsHeld(Lock()); });
    }

    // The other program ends, and with it lets go of the device.
    void Release() {
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            EXPECT_TRUE(AwaitExit(holder_)) << "aplay did not end: " << Tail(Directory() / "aplay.log");
            holder_ = -1;
        }
        if (holderInput_ >= 0) {
            close(holderInput_);
            holderInput_ = -1;
        }
    }

    pid_t holder_ = -1;
    int holderInput_ = -1;
};

TEST_F(BusyDeviceTest, WhileAnotherProgramHoldsTheDeviceEverySoundGivesUpAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Hold());
    WatchSoundStart();
    EXPECT_EQ(ReturnsFromHang([] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); }), FALSE);
    const MCIERROR opened = ReturnsFromHang([] {
        MCI_OPEN_PARMSA open{};
        open.lpstrDeviceType = "waveaudio";
        open.lpstrElementName = TOCKMAR_CHIME_FILE;
        return mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
    });
    EXPECT_EQ(opened, static_cast<MCIERROR>(MCIERR_HARDWARE));
    EXPECT_EQ(starts_, 0);
    // The beep's worker gives up as well; the reset waits for it.
    EXPECT_EQ(MessageBeep(MB_ICONQUESTION), TRUE);
    ReturnsFromHang([] { standin::ResetSound(); return 0; });
    EXPECT_EQ(RecordedBytes(), 0u);

    // Free again, the device plays the next sound.
    Release();
    EXPECT_EQ(ReturnsFromHang([] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); }), TRUE);
    EXPECT_TRUE(Recorded() == ChimeAsPlayed());
}

// A sound server of the test's own that plays in real time into a null
// sink, started, stopped (frozen) and let go on as each test asks.
class SoundServerTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        // The server makes its cookie there; the sound output reads it.
        const std::string cookie = (Directory() / "config" / "pulse" / "cookie").string();
        setenv("PULSE_COOKIE", cookie.c_str(), 1);
        // Where a client with no server named looks, and never one of its
        // own started in its place.
        setenv("PULSE_SERVER", ("unix:" + Socket().string()).c_str(), 1);
        std::ofstream(Directory() / "client.conf") << "autospawn = no\n";
        setenv("PULSE_CLIENTCONFIG", (Directory() / "client.conf").c_str(), 1);
    }

    void TearDown() override {
        if (server_ > 0) {
            Thaw();
            kill(server_, SIGTERM);
            if (!AwaitExit(server_)) ADD_FAILURE() << "the sound server did not end: " << Tail(Directory() / "pulse.log");
        }
        unsetenv("PULSE_COOKIE");
        unsetenv("PULSE_SERVER");
        unsetenv("PULSE_CLIENTCONFIG");
        SoundDeviceTest::TearDown();
    }

    std::filesystem::path Socket() const { return Directory() / "pulse" / "native"; }
    // The server's device, recorded on its way there.
    std::string ServerDevice() const {
        return RecordingDevice("{ type pulse server \"unix:" + Socket().string() + "\" }");
    }

    void StartSoundServer() {
        const auto runtime = Directory() / "pulse";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        server_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                         "--log-target=stderr", "--load=module-null-sink sink_name=silent",
                         "--load=module-native-protocol-unix socket=" + Socket().string()},
                        {"XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + Directory().string(),
                         "XDG_CONFIG_HOME=" + (Directory() / "config").string()},
                        Directory() / "pulse.log");
        AwaitReady(server_, "pulseaudio", Directory() / "pulse.log", [this] { return Accepts(Socket()); });
    }

    // The server hangs, as one stopped by a debugger or stuck does: its
    // socket still takes connections, and nothing answers.
    void Freeze() {
        ASSERT_GT(server_, 0);
        ASSERT_EQ(kill(server_, SIGSTOP), 0);
        AwaitReady(server_, "pulseaudio", Directory() / "pulse.log", [this] { return StateOf(server_) == 'T'; });
        frozen_ = true;
    }

    void Thaw() {
        if (frozen_) kill(server_, SIGCONT);
        frozen_ = false;
    }

    static char StateOf(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto end = stat.rfind(") ");
        return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
    }

    pid_t server_ = -1;
    bool frozen_ = false;
};

class RealTimeDeviceTest : public SoundServerTest {
protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartSoundServer());
        UseConfiguration("pcm.!default " + ServerDevice() + "\n");
    }
};

// Opened without waiting, a device that plays in real time takes the
// frames only as fast as it plays them: the writes must wait for it, or
// the sound would end after its first buffer.
TEST_F(RealTimeDeviceTest, TheWholeChimePlaysAndTheCallReturnsAfterIt) {
    const auto start = Clock::now();
    EXPECT_EQ(ReturnsFromHang([] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); }), TRUE);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    const std::vector<std::int16_t> recorded = Recorded();
    EXPECT_EQ(recorded.size(), 16646u) << "played for " << took.count() << " ms";
    EXPECT_TRUE(recorded == ChimeAsPlayed());
    EXPECT_GE(took.count(), 1400) << "returned before the chime had sounded; a real-time device plays 1.51 s";
}

}  // namespace

namespace {

constexpr auto ChimeLength = std::chrono::milliseconds(1510);
// What a busy machine may add to a bound: the thread that gave up to be
// scheduled again, the test's own polling.
constexpr auto Leeway = std::chrono::seconds(3);

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The chime played on a thread of the test's, which may stop the server
// while it waits.
std::future<BOOL> ChimeInTheBackground() {
    return std::async(std::launch::async, [] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); });
}

long long Milliseconds(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

// The configuration as Debian's pulse plugin ships it: the server is the
// default device only if it runs when the configuration is read. A server
// started after a sound found none is used by the next sound.
TEST_F(SoundServerTest, AServerThatComesUpAfterASilentSoundPlaysTheNext) {
    std::ofstream(Directory() / "server.conf") << "pcm.!default " << ServerDevice() << "\n";
    UseConfiguration("hook_func.pulse_load_if_running {\n"
                     "    lib \"libasound_module_conf_pulse.so\"\n"
                     "    func \"conf_pulse_hook_load_if_running\"\n"
                     "}\n"
                     "@hooks [ { func pulse_load_if_running files [ \"" +
                     (Directory() / "server.conf").string() + "\" ] errors false } ]\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReturnsFromHang([] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); }), FALSE);
    const std::vector<std::string> told = LinesOf(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_NE(told[0].find("the sound cannot play on ALSA device \"default\": "), std::string::npos) << told[0];
    EXPECT_FALSE(DeviceWasOpened());

    ASSERT_NO_FATAL_FAILURE(StartSoundServer());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReturnsFromHang([] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); }), TRUE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Recorded() == ChimeAsPlayed()) << Recorded().size() << " samples recorded";
}

// A server that hangs never holds the caller past the margin, before the
// open or in the middle of the chime, nor the next caller while it still
// hangs; each says so once, and once the server answers again the next
// chime is heard whole.
TEST_F(RealTimeDeviceTest, AServerThatHangsIsGivenUpWithinTheMarginAndTheNextChimeIsHeardOnceItAnswers) {
    struct Case {
        const char* Name;
        bool FreezeWhilePlaying;
        Clock::duration Bound;  // from the call to its return
        const char* Told;
    };
    const Case cases[] = {
        {"before the open", false, standin::SoundMargin + Leeway,
         "the sound cannot play on ALSA device \"default\": no answer within 2 s"},
        {"during the chime", true, ChimeLength + standin::SoundMargin + Leeway,
         "the sound stopped on ALSA device \"default\": no answer within 2 s"},
    };
    for (const Case& when : cases) {
        SCOPED_TRACE(when.Name);
        bool playing = false;
        std::mutex lock;
        std::condition_variable started;
        standin::testing::OnSoundStart([&] {
            const std::lock_guard guard(lock);
            playing = true;
            started.notify_all();
        });
        if (!when.FreezeWhilePlaying) {
            ASSERT_NO_FATAL_FAILURE(Freeze());
        }
        ::testing::internal::CaptureStderr();
        const auto start = Clock::now();
        std::future<BOOL> chime = ChimeInTheBackground();
        if (when.FreezeWhilePlaying) {
            std::unique_lock hold(lock);
            ASSERT_TRUE(started.wait_for(hold, Deadline, [&] { return playing; })) << "the chime did not start";
            hold.unlock();
            // Some way into the chime, with frames written and more to come.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            ASSERT_NO_FATAL_FAILURE(Freeze());
            ASSERT_NE(chime.wait_for(std::chrono::seconds(0)), std::future_status::ready)
                << "the chime had ended before the server stopped, after " << Milliseconds(Clock::now() - start) << " ms";
        }
        const bool returned = chime.wait_until(start + when.Bound) == std::future_status::ready;
        const auto took = Clock::now() - start;
        // The next alarm while the server still hangs, the device thread
        // stuck in it: given up as well, within the margin.
        bool nextReturned = false;
        auto nextTook = Clock::duration{};
        if (returned) {
            const auto next = Clock::now();
            std::future<BOOL> again = ChimeInTheBackground();
            nextReturned = again.wait_until(next + standin::SoundMargin + Leeway) == std::future_status::ready;
            nextTook = Clock::now() - next;
            Thaw();
            EXPECT_EQ(again.get(), FALSE);
        }
        Thaw();
        const BOOL result = chime.get();
        const std::vector<std::string> told = LinesOf(::testing::internal::GetCapturedStderr());
        EXPECT_TRUE(returned) << "the call waited for the stopped server longer than " << Milliseconds(when.Bound)
                              << " ms";
        EXPECT_TRUE(nextReturned) << "the next call waited " << Milliseconds(nextTook) << " ms for the stopped server";
        EXPECT_EQ(result, when.FreezeWhilePlaying ? TRUE : FALSE) << "after " << Milliseconds(took) << " ms";
        EXPECT_GE(took, standin::SoundMargin) << "given up before the margin had passed";
        EXPECT_EQ(told, (std::vector<std::string>{
                            std::string("sound_tests: ") + when.Told,
                            "sound_tests: the sound cannot play on ALSA device \"default\": no answer within 2 s"}));
        standin::testing::OnSoundStart(nullptr);

        // Answering again: the next chime plays whole, through a device
        // opened afresh.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ReturnsFromHang([] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); }), TRUE);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(Recorded() == ChimeAsPlayed()) << Recorded().size() << " samples recorded";
    }
}
