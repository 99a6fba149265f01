#include "platform/close_guard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>

#include "support/qt_app.h"

namespace orvel {
namespace {

class CloseGuardTest : public ::testing::Test {
 protected:
  CloseGuardTest() { testing::EnsureApplication(); }
  CloseGuard guard;
  int closes = 0;
  void Request() {
    guard.CloseWhenNoExchange([this] { ++closes; });
  }
  static void RunMessages() { QCoreApplication::processEvents(); }
};

TEST_F(CloseGuardTest, WithoutExchangeTheCloseRunsAtOnce) {
  Request();
  EXPECT_EQ(closes, 1);
}

// Held through nested exchanges, and after the outermost one until its handler has gone back to the
// message loop.
TEST_F(CloseGuardTest, HeldUntilTheOutermostExchangeEndedAndMessagesRun) {
  {
    CloseGuard::Exchange outer(guard);
    {
      CloseGuard::Exchange inner(guard);
      Request();
      RunMessages();
    }
    RunMessages();
    EXPECT_EQ(closes, 0) << "the outer exchange still runs";
  }
  EXPECT_EQ(closes, 0) << "the handler has not returned yet";
  RunMessages();
  EXPECT_EQ(closes, 1);
  RunMessages();
  EXPECT_EQ(closes, 1);
}

TEST_F(CloseGuardTest, ASecondRequestWhileHeldChangesNothing) {
  int secondCloses = 0;
  {
    CloseGuard::Exchange exchange(guard);
    Request();
    guard.CloseWhenNoExchange([&] { ++secondCloses; });
  }
  RunMessages();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(secondCloses, 0);
}

// A window's close may show a message box, whose loop lets a second request in: the close already under
// way is the only one, then and afterwards.
TEST_F(CloseGuardTest, ARequestWhileTheCloseRunsOrAfterItChangesNothing) {
  int nested = 0;
  guard.CloseWhenNoExchange([&] {
    ++closes;
    guard.CloseWhenNoExchange([&] { ++nested; });
    RunMessages();
  });
  Request();
  RunMessages();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(nested, 0);
}

// The handler starts a next exchange before the messages run: the close waits for that one too.
TEST_F(CloseGuardTest, AnExchangeBegunBeforeTheMessagesRanHoldsItFurther) {
  std::optional<CloseGuard::Exchange> exchange(std::in_place, guard);
  Request();
  exchange.reset();
  exchange.emplace(guard);
  RunMessages();
  EXPECT_EQ(closes, 0);
  exchange.reset();
  RunMessages();
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace orvel
