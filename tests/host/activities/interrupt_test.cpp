#include "host/activities/interrupt.h"

#include <csignal>
#include <optional>

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/workers/interruption.h"

namespace Host {
namespace {

namespace Interruption = Workers::Interruption;

/// Sent as another process would send it; the handler has run when this returns, for this thread is
/// the process's only one to take it.
void Send(int signal) {
  kill(getpid(), signal);
}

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

/// Has the interrupt signals at their defaults, as a command finds them when it starts from a
/// shell, whatever the test's own starter left: a signal that is ignored stays so under a guard,
/// and one ignored by the starter (nohup has SIGHUP ignored) would pass for a fault of the guard.
class InterruptGuards : public testing::Test {
protected:
  InterruptGuards() {
    struct sigaction usual = {};
    usual.sa_handler = SIG_DFL;
    for (std::size_t index = 0; index < std::size(InterruptSignals); ++index)
      sigaction(InterruptSignals[index], &usual, &Before[index]);
  }

  ~InterruptGuards() override {
    for (std::size_t index = 0; index < std::size(InterruptSignals); ++index)
      sigaction(InterruptSignals[index], &Before[index], nullptr);
  }

private:
  struct sigaction Before[std::size(InterruptSignals)] = {};
};

TEST_F(InterruptGuards, LetOnlyTheOutcomeOfWorkDoneWholeStand) {
  const Common::Error failure(0x4000F);
  const struct {
    Common::Error Outcome;
    /// Whether the work has said that it is done whole.
    bool Done;
    bool Stands;
  } cases[] = {
      {{}, true, true},
      // A listing that printed its rows to their end, though the user meant to stop it.
      {{}, false, false},
      // What was left after it, such as telling what the work made, failed on its own.
      {failure, true, true},
      {failure, false, false},
  };
  for (const int signal : InterruptSignals) {
    for (const auto& [outcome, done, stands] : cases) {
      SCOPED_TRACE(testing::Message() << signal << ", " << outcome.GetCode() << ", " << done);
      {
        const InterruptGuard guard;
        if (done)
          Interruption::SetWorkDone(true);
        Send(signal);
        // Over with the success: the guard's end does not raise it again, which would end the
        // test.
        const auto thrown = ThrownBy([&] { guard.EndIfInterrupted(outcome); });
        EXPECT_EQ(Interruption::GetSignal(), 0);
        ASSERT_EQ(thrown.has_value(), !stands);
        if (thrown) {
          EXPECT_EQ(thrown->Signal, signal);
          EXPECT_TRUE(thrown->Unhandled);
          EXPECT_EQ(thrown->Report.GetText(), u"Interrupted.");
          EXPECT_EQ(thrown->Report.GetNested().GetCode(), outcome.GetCode());
        }
      }
      EXPECT_FALSE(Interruption::IsWorkDone()) << "it was not before the guard";
    }
  }
}

TEST_F(InterruptGuards, LeaveOneAfterWorkDoneToTheOuterGuardWithoutRunningItsHandler) {
  const InterruptGuard outer;
  {
    const InterruptGuard inner;
    EXPECT_FALSE(Interruption::IsWorkDone());
    Interruption::SetWorkDone(true);
    Send(SIGTERM);
    EXPECT_FALSE(ThrownBy([&] { inner.EndIfInterrupted({}); }));
  }
  EXPECT_EQ(Interruption::GetSignal(), SIGTERM);
  EXPECT_TRUE(Interruption::IsWorkDone()) << "the outer work, so far";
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

// Ctrl-C that comes once a command of the console has ended is taken by the console's own guard,
// and the console takes it and goes on to its prompt: nothing ends the process for it later.
TEST_F(InterruptGuards, LeaveNoLastResortForAnInterruptTakenToGoOn) {
  const InterruptGuard console;
  { const InterruptGuard command; }
  Send(SIGINT);
  EXPECT_EQ(InterruptGuard::TakeAndGoOn(), SIGINT);
  EXPECT_EQ(alarm(0), 0u) << "an alarm was left to end the process";
  EXPECT_EQ(InterruptGuard::TakeAndGoOn(), 0);
}

// A signal that comes on the program's way out, once its command's outcome is known, leaves the
// exit status that tells it; a second one ends the program, should the way out hang. Each case runs
// in a process of its own, for the program's outcome is settled once and for all.
TEST_F(InterruptGuards, SettleTheProgramsOutcomeAtTheEndOfTheOutermost) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto settled = [](auto afterOutcome, auto onTheWayOut) {
    InterruptGuard::SettleOutcomeAtLastEnd();
    {
      const InterruptGuard outer;
      {
        const InterruptGuard inner;
        inner.EndIfInterrupted({});
      }
      outer.EndIfInterrupted({});
      afterOutcome();
    }
    onTheWayOut();
    _exit(0);
  };
  const auto nothing = [] {};
  EXPECT_EXIT(settled(nothing, [] { Send(SIGINT); }), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(settled([] { Send(SIGTERM); }, nothing), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(settled(nothing, [] { Send(SIGHUP), Send(SIGTERM); }),
              testing::KilledBySignal(SIGTERM), "");
  // A guard that ends by an exception has told no outcome.
  const auto thrown = [] { Send(SIGINT), throw 1; };
  EXPECT_EXIT(
      try { settled(thrown, nothing); } catch (int) { _exit(1); }, testing::KilledBySignal(SIGINT),
      "");
}

}  // namespace
}  // namespace Host
