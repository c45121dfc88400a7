#include <thread>

#include "remoting/async/job_composition.h"
#include "remoting/async/method_composition.h"
#include "remoting/async/synchronizer.h"
#include "remoting/async_service/threaded_service.h"
#include "tests/support/async/manual_job.h"

namespace Async {
namespace {

/// Runs one action, asks `check`, and runs another.
struct TwoActions final : JobComposition<TwoActions> {
  TwoActions(ManualWork& work, Work check)
    : JobComposition(&TwoActions::Run, &TwoActions::Decide), Child(work), Check(std::move(check)) {}

  JobPtr Run(ActionHandler& handler) { return Child.Start(handler); }
  Error Decide() {
    const Error objection = Check();
    return objection ? objection : Continue(&TwoActions::Run);
  }

  ManualWork& Child;
  Work Check;
};

/// Runs an action a number of times, then ends as `end` says.
struct Repeat final : BaseMethodComposition<Repeat> {
  Repeat(
      int count, Action action, Work end = [] { return Error(); })
    : BaseMethodComposition(&Repeat::Decide),
      Left(count),
      Body(std::move(action)),
      End(std::move(end)) {}

  Transition Decide() {
    if (Left-- == 0)
      return &Repeat::Conclude;
    return {&Repeat::Run, &Repeat::Decide};
  }
  JobPtr Run(ActionHandler& handler) { return Body(handler); }
  Transition Conclude() { return End(); }

  int Left;
  Action Body;
  Work End;
};

Error Throw() {
  throw Error(Failure);
}

TEST(JobComposition, GoesOnOnlyWhileActionsAndStepsSucceed) {
  const struct {
    Error FirstResult;
    Work Check;
    int Starts;
    Codes Expected;
  } cases[] = {
      {{}, [] { return Error(); }, 2, {OtherFailure}},
      {Error(Failure), [] { return Error(); }, 1, {Failure}},
      {{}, [] { return Error(Failure); }, 1, {Failure}},
      {{}, Throw, 1, {Code::Exception, Failure}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    ManualWork work;
    Recorder handler;
    const JobPtr job = StartJob<TwoActions>(handler, work, test.Check);

    work.Complete(test.FirstResult);
    work.Complete(Error(OtherFailure));

    EXPECT_EQ(work.Starts, test.Starts);
    EXPECT_THAT(handler.Results, ElementsAre(test.Expected));
  }
}

TEST(JobComposition, ACancelDuringAStepPreventsTheNextAction) {
  ManualWork work;
  Recorder handler;
  JobPtr job;
  job = StartJob<TwoActions>(handler, work, [&] {
    job->Cancel();
    return Error();
  });

  work.Complete();

  EXPECT_EQ(work.Starts, 1);
  EXPECT_THAT(handler.Results, ElementsAre(Codes{Code::Canceled}));
}

TEST(MethodComposition, EndsWithWhatAStepReturnsOrThrowsOrAnActionThrows) {
  Recorder handler;
  StartJob<Repeat>(handler, 0, nullptr);
  StartJob<Repeat>(handler, 2, Immediate(), [] { return Error(OtherFailure); });
  StartJob<Repeat>(handler, 2, Immediate(), Throw);
  StartJob<Repeat>(handler, 2, [](ActionHandler&) -> JobPtr { throw Error(Failure); });

  EXPECT_THAT(handler.Results, ElementsAre(Codes{}, Codes{OtherFailure}, Codes{Failure},
                                           Codes{Code::JobFailed, Failure}));
  EXPECT_EQ(handler.Last.GetText(), u"Undefined job");
}

TEST(MethodComposition, ALongChainKeepsTheStackFlat) {
  constexpr int DeeperThanTheStack = 20'000;
  const ThreadedService service;
  int runs = 0;
  const Action count = [&](ActionHandler& handler) {
    ++runs;
    return CompleteNow(handler);
  };

  EXPECT_FALSE(Synchronizer().Run([&](ActionHandler& handler) {
    return StartJob<Repeat>(handler, DeeperThanTheStack, count);
  }));
  EXPECT_EQ(runs, DeeperThanTheStack);
}

TEST(MethodComposition, NestedChainsOnManyThreadsCanBeCanceledAndReleasedAtAnyMoment) {
  ThreadedService service;
  const Action onThread = [&](ActionHandler& handler) {
    return service.Execute([] { return Error(); }, handler);
  };
  const Action inner = [&](ActionHandler& handler) {
    return StartJob<Repeat>(handler, 3, onThread);
  };

  for (int round = 0; round < 100; ++round) {
    WaitingHandler end;
    const JobPtr job = StartJob<Repeat>(end, std::numeric_limits<int>::max(), inner);
    std::this_thread::sleep_for(std::chrono::microseconds(10 * round));
    job->Cancel();
    const Error result = end.Wait();
    ASSERT_TRUE(IsCanceled(result)) << result;
  }
}

}  // namespace
}  // namespace Async
