#include "remoting/async/semaphore.h"

#include <array>
#include <thread>

#include "base/workers/operational_context.h"
#include "remoting/async/lazy_barrier.h"
#include "remoting/async/synchronizer.h"
#include "remoting/async_service/threaded_service.h"
#include "tests/support/async/manual_job.h"

namespace Async {
namespace {

struct SemaphoreTest : testing::Test {
  void RunAll(const Semaphore& semaphore) {
    for (ManualWork& work : Works)
      Jobs.push_back(semaphore.Bind(work.AsAction())(Handler));
  }

  std::array<int, 3> Starts() const { return {Works[0].Starts, Works[1].Starts, Works[2].Starts}; }

  std::array<ManualWork, 3> Works;
  Recorder Handler;
  std::vector<JobPtr> Jobs;
};

TEST_F(SemaphoreTest, ASequenceRunsInOrderAndGoesOnAfterAFailure) {
  RunAll(CreateActionSequence());
  EXPECT_THAT(Starts(), ElementsAre(1, 0, 0));
  Works[0].Complete(Error(Failure));
  EXPECT_THAT(Starts(), ElementsAre(1, 1, 0));
  Works[1].Complete();
  Works[2].Complete();

  EXPECT_THAT(Handler.Results, ElementsAre(Codes{Failure}, Codes{}, Codes{}));
}

TEST_F(SemaphoreTest, WithoutALimitAllStartAtOnce) {
  RunAll(Semaphore(Semaphore::Unlimited));
  EXPECT_THAT(Starts(), ElementsAre(1, 1, 1));
  for (ManualWork& work : Works)
    work.Complete();
}

TEST_F(SemaphoreTest, ACanceledJobLeavesTheQueueOrCancelsItsAction) {
  RunAll(CreateActionSequence());
  Jobs[1]->Cancel();
  Jobs[1]->Cancel();
  Jobs[0]->Cancel();
  EXPECT_THAT(Handler.Results, ElementsAre(Codes{Code::Canceled}));
  EXPECT_EQ(Works[0].Cancels, 1);

  Works[0].Complete();
  EXPECT_THAT(Starts(), ElementsAre(1, 0, 1));
  Works[2].Complete();
}

TEST_F(SemaphoreTest, ALongQueueSurvivesAThrowingHandlerAndKeepsTheStackFlat) {
  constexpr std::size_t DeeperThanTheStack = 20'000;
  struct : ActionHandler {
    void Completed(const Error&) override { throw Error(Failure); }
  } thrower;
  const Semaphore sequence = CreateActionSequence();
  Jobs.push_back(sequence.Run(Works[0].AsAction(), thrower));
  for (std::size_t i = 0; i < DeeperThanTheStack; ++i)
    Jobs.push_back(sequence.Run(Immediate(), Handler));

  Works[0].Complete();

  EXPECT_EQ(Handler.Results.size(), DeeperThanTheStack);
}

TEST_F(SemaphoreTest, AQueuedActionStartsInTheContextThatQueuedIt) {
  const ThreadedService service;
  const Semaphore sequence = CreateActionSequence();
  std::u16string seen;
  Jobs.push_back(sequence.Run(Works[0].AsAction(), Handler));
  std::jthread([&] {
    const Workers::OperationalContext context(u"backup");
    const auto look = [&](ActionHandler& handler) {
      seen = Workers::GetOperationalContext()->GetName();
      return CompleteNow(handler);
    };
    Jobs.push_back(sequence.Run(look, Handler));
  }).join();

  Works[0].Complete();

  EXPECT_EQ(seen, u"backup");
  EXPECT_EQ(Workers::GetOperationalContext(), nullptr);
}

TEST_F(SemaphoreTest, HoldsItsLimitAcrossThreads) {
  constexpr int Limit = 3;
  constexpr int Count = 100;
  std::atomic<int> running = 0;
  std::atomic<int> done = 0;
  ThreadedService service;
  const Action action = Semaphore(Limit).Bind([&](ActionHandler& handler) {
    EXPECT_LE(++running, Limit);
    const auto work = [&] {
      ++done;
      --running;
      return Error();
    };
    return service.Execute(work, handler);
  });

  LazyBarrier barrier;
  for (int i = 0; i < Count; ++i)
    barrier.AddAction(action);

  EXPECT_FALSE(Synchronizer().Run([&](ActionHandler& handler) { return barrier.Wait(handler); }));
  EXPECT_EQ(done, Count);
}

}  // namespace
}  // namespace Async
