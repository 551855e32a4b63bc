// End signals noted for the host to act on, instead of ending the process.
#include <gtest/gtest.h>
#include <csignal>
#include "host/end_signals.h"

namespace {

TEST(EndSignals, EachWatchedSignalIsNotedAndTakenOnce) {
    WatchEndSignals({SIGINT, SIGTERM, SIGHUP});
    EXPECT_EQ(TakeEndSignal(), 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(TakeEndSignal(), signal);
        EXPECT_EQ(TakeEndSignal(), 0) << signal;
    }
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    EXPECT_EQ(TakeEndSignal(), SIGHUP);   // the latest
    EXPECT_EQ(TakeEndSignal(), 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
}

}   // namespace
