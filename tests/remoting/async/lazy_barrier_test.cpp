#include "remoting/async/lazy_barrier.h"

#include <thread>

#include "tests/support/async/manual_job.h"

namespace Async {
namespace {

struct LazyBarrierTest : testing::Test {
  void AddBoth() {
    EXPECT_FALSE(Barrier.AddAction(First.AsAction()));
    EXPECT_FALSE(Barrier.AddAction(Second.AsAction()));
  }

  ManualWork First;
  ManualWork Second;
  Recorder Handler;
  LazyBarrier Barrier;
};

TEST_F(LazyBarrierTest, TheFirstFailureCancelsTheOthersAndIsReportedAfterThem) {
  AddBoth();
  First.Complete(Error(Failure));
  EXPECT_EQ(Second.Cancels, 1);
  EXPECT_FALSE(Barrier.AddAction(First.AsAction()));
  EXPECT_EQ(First.Starts, 1);

  const JobPtr job = Barrier.Wait(Handler);
  EXPECT_THAT(Handler.Results, IsEmpty());
  Second.Complete(Error(OtherFailure));
  EXPECT_THAT(Handler.Results, ElementsAre(Codes{Failure}));
}

TEST_F(LazyBarrierTest, AFailedGroupStartsNothingUntilAWaitBeginsANewOne) {
  const Codes failed{Code::JobFailed, Failure};
  EXPECT_EQ(CodesOf(Barrier.AddAction(Immediate(Error(Failure)))), failed);
  EXPECT_EQ(CodesOf(Barrier.AddAction(First.AsAction())), failed);
  EXPECT_EQ(First.Starts, 0);
  Barrier.Wait(Handler);

  EXPECT_EQ(Barrier.Wait(Handler), nullptr);

  AddBoth();
  const JobPtr job = Barrier.Wait(Handler);
  Second.Complete();
  First.Complete();
  EXPECT_THAT(Handler.Results, ElementsAre(failed, Codes{}, Codes{}));
}

TEST_F(LazyBarrierTest, CancelingTheWaitFailsItEvenIfTheActionsSucceed) {
  AddBoth();
  Barrier.Wait(Handler)->Cancel();
  First.Complete();
  Second.Complete();

  EXPECT_THAT(Handler.Results, ElementsAre(Codes{Code::Canceled}));
}

TEST_F(LazyBarrierTest, CancelAndWaitSucceedsWhenTheLastActionHasEnded) {
  AddBoth();
  const JobPtr job = Barrier.CancelAndWait(Handler);
  EXPECT_EQ(First.Cancels + Second.Cancels, 2);

  First.Complete(CanceledError());
  EXPECT_THAT(Handler.Results, IsEmpty());
  Second.Complete(CanceledError());
  EXPECT_THAT(Handler.Results, ElementsAre(Codes{}));
}

TEST_F(LazyBarrierTest, ItsDestructorWaitsForTheActions) {
  bool ended = false;
  const std::jthread completer([&] {
    while (First.Cancels == 0)
      std::this_thread::yield();
    ended = true;
    First.Complete();
  });

  LazyBarrier().AddAction(First.AsAction());

  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace Async
