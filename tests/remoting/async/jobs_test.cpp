#include <string>

#include "remoting/async/cyclic_runner.h"
#include "remoting/async/delegating_action_handler.h"
#include "remoting/async/one_step_job.h"
#include "remoting/async/synchronization_callback.h"
#include "remoting/async/synchronizer.h"
#include "tests/support/async/manual_job.h"

namespace Async {
namespace {

TEST(OneStepJob, GivesItsOwnResultOnlyAfterSuccess) {
  struct ThrowingJob final : OneStepJob {
    Error GetSuccessResult() override { throw Error(OtherFailure); }
  };
  ManualWork work(ManualWork::OnCancel::GiveWay);
  Recorder handler;
  ThrowingJob job;

  job.Start(work.AsAction(), handler);
  work.Complete();
  job.Start(work.AsAction(), handler);
  work.Complete(Error(Failure));
  job.Start(work.AsAction(), handler);
  job.Cancel();

  EXPECT_THAT(handler.Results, ElementsAre(Codes{OtherFailure}, Codes{Failure},
                                           Codes{Code::JobFailed, Code::Canceled}));
  EXPECT_EQ(handler.Last.GetText(), u"ASYNC: Unidentified job.");
  EXPECT_GT(OneStepJob().GetId(), job.GetId());
}

TEST(DelegatingActionHandler, NestsTheResultInWhatTheTransformThrows) {
  struct Thrower final : DelegatingActionHandler {
    using DelegatingActionHandler::DelegatingActionHandler;
    Error TransformResult(const Error&) override { throw Error(OtherFailure); }
  };
  Recorder handler;

  DelegatingActionHandler(handler).Completed(Error(Failure));
  Thrower(handler).Completed(Error(Failure));

  EXPECT_THAT(handler.Results, ElementsAre(Codes{Failure}, Codes{OtherFailure, Failure}));
}

TEST(CyclicAction, LoopsUntilACycleFails) {
  constexpr int DeeperThanTheStack = 50'000;
  int cycles = 0;
  Recorder handler;

  MakeCyclicAction([&](ActionHandler& cycle) {
    return CompleteNow(++cycles > DeeperThanTheStack ? Error(Failure) : Error(), cycle);
  })(handler);

  EXPECT_EQ(cycles, DeeperThanTheStack + 1);
  EXPECT_THAT(handler.Results, ElementsAre(Codes{Code::JobFailed, Failure}));
}

TEST(CyclicAction, ACancelThatTheCycleIgnoresPreventsTheNext) {
  ManualWork work;
  Recorder handler;
  const JobPtr job = MakeCyclicAction(work.AsAction())(handler);
  work.Complete();

  job->Cancel();
  work.Complete();

  EXPECT_EQ(work.Starts, 2);
  EXPECT_THAT(handler.Results, ElementsAre(Codes{Code::Canceled}));
}

struct SynchronizationCallbackTest : testing::Test {
  ScopedSynchronizationCallback Logging(char name, bool stops = false) {
    return ScopedSynchronizationCallback([this, name, stops] {
      Calls += name;
      return stops;
    });
  }

  std::string Calls;
};

TEST_F(SynchronizationCallbackTest, AWaitCallsThemNewestFirstUntilOneStopsTheWalk) {
  const auto a = Logging('a');
  {
    const auto b = Logging('b', true);
    const auto c = Logging('c');
    EXPECT_EQ(Synchronizer().Run(Immediate(Error(Failure))).GetCode(), Failure);
  }
  Synchronizer().Run(Immediate());

  EXPECT_EQ(Calls, "cba");
}

TEST_F(SynchronizationCallbackTest, ASuspensionHoldsNewerOnesTooAndIsCaughtUpOn) {
  auto a = Logging('a');
  a.AdjustSuspendCount(1);
  Synchronizer().Run(Immediate());
  {
    auto b = Logging('b');
    Synchronizer().Run(Immediate());
    EXPECT_EQ(Calls, "");

    b.AdjustSuspendCount(-1);
    EXPECT_EQ(Calls, "b");
  }
  EXPECT_EQ(Calls, "ba");
}

}  // namespace
}  // namespace Async
