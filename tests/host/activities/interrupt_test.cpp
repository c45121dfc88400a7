#include "host/activities/interrupt.h"

#include <csignal>
#include <optional>

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/workers/interruption.h"

namespace Host {
namespace {

namespace Interruption = Workers::Interruption;

/// What EndIfInterrupted throws, if anything.
template <typename Call>
std::optional<Interrupted> ThrownBy(Call call) {
  try {
    call();
  } catch (const Interrupted& interrupted) {
    return interrupted;
  }
  return std::nullopt;
}

TEST(InterruptGuards, TurnAFailureIntoTheInterruptAndLetASuccessStand) {
  for (const int signal : InterruptSignals) {
    {
      const InterruptGuard guard;
      std::raise(signal);
      const auto thrown = ThrownBy([&] { guard.EndIfInterrupted(Common::Error(0x4000F)); });
      ASSERT_TRUE(thrown) << signal;
      EXPECT_EQ(thrown->Signal, signal);
      EXPECT_TRUE(thrown->Unhandled);
      EXPECT_EQ(thrown->Report.GetText(), u"Interrupted.");
      EXPECT_EQ(thrown->Report.GetNested().GetCode(), 0x4000Fu);
      EXPECT_EQ(Interruption::GetSignal(), 0);
    }
    {
      // Over with the success: the guard's end does not raise it again, which would end the test.
      const InterruptGuard guard;
      std::raise(signal);
      EXPECT_FALSE(ThrownBy([&] { guard.EndIfInterrupted({}); })) << signal;
      EXPECT_EQ(Interruption::GetSignal(), 0);
    }
  }
}

TEST(InterruptGuards, LeaveOneAfterASuccessToTheOuterGuardWithoutRunningItsHandler) {
  const InterruptGuard outer;
  {
    const InterruptGuard inner;
    std::raise(SIGTERM);
    EXPECT_FALSE(ThrownBy([&] { inner.EndIfInterrupted({}); }));
  }
  EXPECT_EQ(Interruption::GetSignal(), SIGTERM);
  // The outer guard's handlers are as they were: no last-resort alarm runs, and a second signal
  // is still taken by them rather than ending the process.
  EXPECT_EQ(alarm(0), 0u);
  struct sigaction action = {};
  sigaction(SIGINT, nullptr, &action);
  EXPECT_NE(action.sa_handler, SIG_DFL);

  // The next work does not begin.
  const auto thrown = ThrownBy([] { InterruptGuard::EndIfInterrupted(); });
  ASSERT_TRUE(thrown);
  EXPECT_EQ(thrown->Signal, SIGTERM);
  EXPECT_TRUE(thrown->Unhandled);
  EXPECT_EQ(Interruption::GetSignal(), 0);
  EXPECT_FALSE(ThrownBy([] { InterruptGuard::EndIfInterrupted(); }));
}

}  // namespace
}  // namespace Host
