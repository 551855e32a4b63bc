// End signals noted for the host to act on, instead of ending the process, and waits
// that a signal ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>
#include "host/end_signals.h"
#include "host/output_file.h"

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

// Sends `signal` to the process in 50 ms from a thread of its own, while this thread
// blocks it: the handler runs on the other thread, so that no call of this one is
// interrupted and only the wait's own means can end it.
class SignalSoon {
public:
    explicit SignalSoon(int signal)
        : thread_([signal] {
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
              kill(getpid(), signal);
          }) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalSoon() {
        thread_.join();
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }

private:
    std::thread thread_;
    sigset_t saved_{};
};

class EndSignals : public testing::Test {
protected:
    void SetUp() override { WatchEndSignals({SIGINT, SIGTERM, SIGHUP}); }
    void TearDown() override {
        TakeEndSignal();
        for (int signal : kWatched) std::signal(signal, SIG_DFL);
    }
};

TEST_F(EndSignals, EachWatchedSignalIsNotedAndTakenOnce) {
    EXPECT_EQ(TakeEndSignal(), 0);
    for (int signal : kWatched) {
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(PeekEndSignal(), signal);
        EXPECT_EQ(TakeEndSignal(), signal);
        EXPECT_EQ(TakeEndSignal(), 0) << signal;
    }
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    EXPECT_EQ(TakeEndSignal(), SIGHUP);   // the latest
    EXPECT_EQ(TakeEndSignal(), 0);
}

// A wait ends for the descriptor, for a signal noted before it began or while it
// lasts, or at its time; a signal already taken no longer ends one.
TEST_F(EndSignals, AWaitEndsOnASignal) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    EXPECT_EQ(WaitUnlessSignalled(ends[0], POLLIN, 20), Readiness::TimedOut);
    std::raise(SIGINT);
    EXPECT_EQ(WaitUnlessSignalled(ends[0], POLLIN, -1), Readiness::Signalled);
    TakeEndSignal();
    EXPECT_EQ(WaitUnlessSignalled(ends[0], POLLIN, 20), Readiness::TimedOut);
    {
        const SignalSoon soon(SIGTERM);
        EXPECT_EQ(WaitUnlessSignalled(-1, 0, 10000), Readiness::Signalled);
    }
    TakeEndSignal();
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_EQ(WaitUnlessSignalled(ends[0], POLLIN, -1), Readiness::Ready);
    close(ends[0]);
    close(ends[1]);
}

// A writer stuck on a reader that takes nothing is freed by a signal, and says so; a
// reader that went away is told as the system tells it.
TEST_F(EndSignals, AWriteToAStuckReaderEndsOnASignal) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    const std::vector<char> bytes(1 << 20, 'x');   // more than the pipe holds
    std::string why;
    {
        const SignalSoon soon(SIGINT);
        EXPECT_FALSE(WriteAll(ends[1], bytes.data(), bytes.size(), why));
    }
    EXPECT_EQ(why, std::string("ended by ") + strsignal(SIGINT));
    TakeEndSignal();
    close(ends[0]);
    std::signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(WriteAll(ends[1], bytes.data(), bytes.size(), why));
    std::signal(SIGPIPE, SIG_DFL);
    EXPECT_EQ(why, "Broken pipe");
    close(ends[1]);
}

// As the user reads it, and as a shell gives the exit code of a process a signal ended.
TEST(EndSignal, IsToldByNameAndEndsWith128PlusItsNumber) {
    const struct {
        int signal;
        const char* said;
        int exitCode;
    } cases[] = {
        {SIGINT, "ended by Interrupt", 130}, {SIGTERM, "ended by Terminated", 143}, {SIGHUP, "ended by Hangup", 129}};
    for (const auto& c : cases) {
        EXPECT_EQ(EndedBySignal(c.signal), c.said);
        EXPECT_EQ(ExitCodeOfSignal(c.signal), c.exitCode) << c.said;
    }
}

}   // namespace
