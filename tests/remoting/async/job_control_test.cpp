#include "remoting/async/job_control.h"

#include <latch>
#include <thread>

#include "remoting/async/synchronizer.h"
#include "tests/support/async/manual_job.h"
#include "tests/support/trace_recorder.h"

namespace Async {
namespace {

struct OwnerJob final : BaseJob {
  WorkDescription Describe() const override { return DescribeWork(u"Copying"); }
  void Cancel() override {}
};

struct JobControlTest : testing::Test {
  ManualWork Child;
  OwnerJob Owner;
  Recorder Handler;
  JobControl Control;
};

/// Plays events on a new control: '(' and ')' enclose the action, 'c' cancels, and the work ends
/// with 's' (success), 'f' (a failure) or 'x' (canceled).
struct Scenario {
  std::string_view Events;
  Codes Result;
  int CancelsForwarded;
  bool CancelsNextRun;
};

TEST(JobControl, CompletesOnceWhateverTheOrderOfEvents) {
  const Codes wrappedFailure{Code::JobFailed, Failure};
  const Codes wrappedCancel{Code::JobFailed, Code::Canceled};
  const Scenario scenarios[] = {
      {"()s", {}, 0, false},
      {"(s)", {}, 0, false},
      {"()f", {Failure}, 0, false},
      {"(f)", wrappedFailure, 0, false},
      {"()ccx", wrappedCancel, 1, false},
      {"(c)cx", wrappedCancel, 1, false},
      {"()cs", {}, 1, true},
      {"(c)f", wrappedFailure, 1, true},
      {"(cs)", {}, 0, true},
      {"(sc)", {}, 0, true},
      {"()sc", {}, 0, true},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.Events);
    ManualWork work;
    OwnerJob owner;
    Recorder handler;
    JobControl control;
    const auto play = [&](std::string_view events) {
      for (const char event : events) {
        if (event == 'c')
          control.Cancel();
        else if (event != '(' && event != ')')
          work.Complete(Error(event == 'f' ? Failure : event == 'x' ? Code::Canceled : 0));
      }
    };
    const std::size_t actionEnd = scenario.Events.find(')');

    control.Perform(
        [&](ActionHandler& inner) {
          JobPtr job = work.Start(inner);
          play(scenario.Events.substr(0, actionEnd));
          EXPECT_THAT(handler.Results, IsEmpty());
          return job;
        },
        handler, &owner);
    play(scenario.Events.substr(actionEnd));
    control.Perform(Immediate(), handler);

    const Codes next = scenario.CancelsNextRun ? Codes{Code::Canceled} : Codes{};
    EXPECT_THAT(handler.Results, ElementsAre(scenario.Result, next));
    EXPECT_EQ(work.Cancels, scenario.CancelsForwarded);
  }
}

TEST_F(JobControlTest, AnEarlyCancelEndsOneRunBeforeItsAction) {
  Control.Cancel();
  Control.Perform(Child.AsAction(), Handler, &Owner);
  EXPECT_EQ(Child.Starts, 0);
  EXPECT_EQ(Handler.Last.GetText(), u"ASYNC: The operation has been canceled.");

  Control.Perform(Immediate(), Handler);
  EXPECT_THAT(Handler.Results, ElementsAre(Codes{0xF90002}, Codes{}));
}

TEST_F(JobControlTest, OnlyAnOwnerWrapsAFailure) {
  Control.Perform(Immediate(Error(Failure)), Handler);
  Control.Perform(Immediate(Error(Failure)), Handler, &Owner);

  EXPECT_THAT(Handler.Results, ElementsAre(Codes{Failure}, Codes{0xF90004, Failure}));
  EXPECT_EQ(Handler.Last.GetText(), u"Copying");
  EXPECT_EQ(Handler.Last.GetLocation().Function, "Describe");
}

TEST_F(JobControlTest, AThrowingActionEndsTheRun) {
  Control.Perform([](ActionHandler&) -> JobPtr { throw Error(Failure); }, Handler, &Owner);

  EXPECT_THAT(Handler.Results, ElementsAre(Codes{0xF90006, Failure}));
  EXPECT_EQ(Handler.Last.GetText(), u"ASYNC: Exception has occurred during operation 'Perform'.");
  EXPECT_EQ(Handler.Last.GetNumberProperty("TraceLevel"), 1u);
}

TEST_F(JobControlTest, AThrowingHandlerIsOnlyTraced) {
  struct : ActionHandler {
    void Completed(const Error&) override { throw Error(Failure); }
  } thrower;
  const Testing::TraceRecorder trace;

  Control.Perform(Immediate(), thrower);

  EXPECT_THAT(trace.Lines(), ElementsAre(testing::HasSubstr("operation 'Finalize run'")));
}

TEST_F(JobControlTest, KeepsTheChildUntilTheHandlerHasBeenCalled) {
  std::weak_ptr<Job> child;
  Control.Perform(
      [&](ActionHandler& handler) {
        JobPtr job = Child.Start(handler);
        child = job;
        return job;
      },
      Handler);
  EXPECT_FALSE(child.expired());

  Child.Complete();
  EXPECT_TRUE(child.expired());
}

TEST(JobControl, SurvivesRacingEvents) {
  for (int round = 0; round < 300; ++round) {
    ManualWork work(round % 2 ? ManualWork::OnCancel::GiveWay : ManualWork::OnCancel::GoOn);
    Recorder handler;
    JobControl control;
    std::latch ready(4);
    std::atomic<bool> performed = false;
    {
      const auto cancel = [&] {
        ready.arrive_and_wait();
        control.Cancel();
      };
      const std::jthread first(cancel);
      const std::jthread second(cancel);
      const std::jthread completer([&] {
        ready.arrive_and_wait();
        while (!performed && !work.Complete())
          std::this_thread::yield();
        work.Complete();
      });
      ready.arrive_and_wait();
      control.Perform(work.AsAction(), handler);
      performed = true;
    }
    ASSERT_EQ(handler.Results.size(), 1u);
    ASSERT_LE(work.Cancels, 1);
  }
}

TEST(JobControl, MayBeDestroyedAsSoonAsItsWaiterWakes) {
  for (int round = 0; round < 200; ++round) {
    ManualWork work;
    std::jthread completer;
    const auto waiter = std::make_unique<WaitingHandler>();
    const auto control = std::make_unique<JobControl>();

    control->Perform(
        [&](ActionHandler& handler) {
          JobPtr job = work.Start(handler);
          completer = std::jthread([&] { work.Complete(Error(Failure)); });
          return job;
        },
        *waiter);

    ASSERT_EQ(waiter->Wait().GetCode(), Failure);
  }
}

TEST(JobControlDeathTest, ReportsItsDestructionDuringARun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ManualWork work;
  Recorder handler;
  EXPECT_DEATH(JobControl().Perform(work.AsAction(), handler), "Premature JobControl destruction");
}

}  // namespace
}  // namespace Async
