#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cerrno>
#include <csignal>

#include "support/qt_app.h"
#include "support/termination_dispositions.h"

namespace orvel {
namespace {

using testing::Disposition;
using testing::kTerminationSignals;
using testing::TerminationDispositions;

const char* Name(int signal) {
  return signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGINT";
}

class TerminationSignalsTest : public ::testing::Test {
 protected:
  TerminationSignalsTest() { testing::EnsureApplication(); }
  static void RunMessages() { QCoreApplication::processEvents(); }
};

// The handler only wakes the message loop; onSignal runs there, on the thread that runs the windows.
TEST_F(TerminationSignalsTest, EachSignalReachesTheMessageLoop) {
  for (const int signal : kTerminationSignals) {
    TerminationDispositions defaults;
    int calls = 0;
    TerminationSignals caught([&] { ++calls; });
    ASSERT_NE(Disposition(signal), SIG_DFL) << Name(signal) << " would end the test program";
    ASSERT_NE(Disposition(signal), SIG_IGN) << Name(signal);
    std::raise(signal);
    EXPECT_EQ(calls, 0) << Name(signal) << ": nothing runs inside the handler";
    RunMessages();
    EXPECT_EQ(calls, 1) << Name(signal);
    RunMessages();
    EXPECT_EQ(calls, 1) << Name(signal) << ": one signal, one call";
  }
}

// Far more signals than the socket pair holds: the handler never blocks, leaves errno as the interrupted
// code had it, and the loop still hears of them.
TEST_F(TerminationSignalsTest, ABurstNeitherBlocksNorChangesErrno) {
  TerminationDispositions defaults;
  int calls = 0;
  TerminationSignals caught([&] { ++calls; });
  ASSERT_NE(Disposition(SIGTERM), SIG_DFL);
  for (int i = 0; i < 5000; ++i) {
    errno = EDOM;
    std::raise(SIGTERM);
    ASSERT_EQ(errno, EDOM) << "signal " << i;
  }
  RunMessages();
  EXPECT_GE(calls, 1);
}

// A program started under nohup, or in the background of a shell without job control, keeps ignoring
// what it was started ignoring.
TEST_F(TerminationSignalsTest, AnIgnoredSignalStaysIgnored) {
  TerminationDispositions ignored(SIG_IGN);
  int calls = 0;
  TerminationSignals caught([&] { ++calls; });
  for (const int signal : kTerminationSignals) {
    EXPECT_EQ(Disposition(signal), SIG_IGN) << Name(signal);
    std::raise(signal);
  }
  RunMessages();
  EXPECT_EQ(calls, 0);
}

volatile std::sig_atomic_t ownHandlerSignal = 0;
void OwnHandler(int signal) {
  ownHandlerSignal = signal;
}

TEST_F(TerminationSignalsTest, TheHandlingFoundComesBackAfterwards) {
  TerminationDispositions own(OwnHandler);
  int calls = 0;
  {
    TerminationSignals caught([&] { ++calls; });
    for (const int signal : kTerminationSignals) EXPECT_NE(Disposition(signal), OwnHandler) << Name(signal);
  }
  for (const int signal : kTerminationSignals) {
    ASSERT_EQ(Disposition(signal), OwnHandler) << Name(signal);
    ownHandlerSignal = 0;
    std::raise(signal);
    EXPECT_EQ(ownHandlerSignal, signal) << Name(signal);
  }
  RunMessages();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace orvel
