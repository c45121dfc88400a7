/*
 * Follows an interrupt from Raise until Take removes it. One signal stands at a time for the whole
 * process; GetSignal and GetTime look at it without taking it, and the descriptor is readable for
 * as long as it stands. Watched threads and listeners build on this same state, so the fixture
 * takes whatever a test leaves behind.
 */
#include "base/workers/interruption.h"

#include <csignal>
#include <future>

#include <gtest/gtest.h>
#include <poll.h>

#include "tests/support/patience.h"

namespace Workers::Interruption {
namespace {

bool IsReadable(int descriptor) {
  pollfd wait{.fd = descriptor, .events = POLLIN};
  // A timeout of 0 only looks and does not wait.
  return poll(&wait, 1, 0) == 1;
}

class Interrupts : public testing::Test {
protected:
  ~Interrupts() override { Take(); }
};

TEST_F(Interrupts, StandFromTheirComingUntilOneTakesThem) {
  EXPECT_EQ(Take(), 0);
  EXPECT_EQ(GetSignal(), 0);
  EXPECT_FALSE(IsReadable(GetDescriptor()));

  const Clock::time_point before = Clock::now();
  Raise(SIGINT);
  EXPECT_EQ(GetSignal(), SIGINT);
  EXPECT_GE(GetTime(), before);
  EXPECT_TRUE(IsReadable(GetDescriptor()));
  EXPECT_EQ(GetSignal(), SIGINT) << "looking does not take it";

  EXPECT_EQ(Take(), SIGINT);
  EXPECT_EQ(GetSignal(), 0);
  EXPECT_FALSE(IsReadable(GetDescriptor()));
  EXPECT_EQ(Take(), 0);
}

TEST_F(Interrupts, ThatWasTakenStandsAgainWithItsTimeUnlessAnotherStandsByThen) {
  ASSERT_EQ(Take(), 0);
  Raise(SIGINT);
  const Clock::time_point came = GetTime();
  ASSERT_EQ(Take(), SIGINT);
  Restore(SIGINT);
  EXPECT_EQ(GetSignal(), SIGINT);
  // Restoring keeps the time of the first coming, not that of the restoring.
  EXPECT_EQ(GetTime(), came);
  EXPECT_TRUE(IsReadable(GetDescriptor()));

  // SIGINT still stands, so this one is dropped and not queued: a single Take leaves nothing to
  // read.
  Restore(SIGTERM);
  EXPECT_EQ(Take(), SIGINT) << "the one that stands is kept";
  EXPECT_FALSE(IsReadable(GetDescriptor()));
  // Restoring 0, which Take returns when nothing stands, changes nothing.
  Restore(0);
  EXPECT_EQ(GetSignal(), 0);
}

TEST_F(Interrupts, EndTheWaitsOfAWatchedThreadOutsideAGrace) {
  EXPECT_EQ(Watched::GetWaitDescriptor(), -1);
  {
    const Watched watched;
    EXPECT_EQ(Watched::GetWaitDescriptor(), GetDescriptor());
    {
      const Grace grace;
      EXPECT_TRUE(Grace::IsActive());
      EXPECT_EQ(Watched::GetWaitDescriptor(), -1);
    }
    EXPECT_FALSE(Grace::IsActive());
    // launch::async forces a new thread, and get() waits for it while this one is still watched.
    std::async(std::launch::async, [] {
      EXPECT_EQ(Watched::GetWaitDescriptor(), -1) << "another thread is not watched";
    }).get();
    EXPECT_EQ(Watched::GetWaitDescriptor(), GetDescriptor());
  }
  EXPECT_EQ(Watched::GetWaitDescriptor(), -1);
}

TEST_F(Interrupts, AreToldToEachListenerOnAThreadOfItsOwnWhileTheyStand) {
  std::promise<std::pair<int, std::thread::id>> told;
  int calls = 0;
  {
    const Listener listener([&] {
      // The listener may be called again while the signal stands, and setting a promise twice
      // throws.
      if (calls++ == 0)
        told.set_value({GetSignal(), std::this_thread::get_id()});
    });
    Raise(SIGTERM);
    std::future<std::pair<int, std::thread::id>> heard = told.get_future();
    ASSERT_EQ(heard.wait_for(Testing::Patience), std::future_status::ready);
    const auto [signal, thread] = heard.get();
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_TRUE(thread != std::this_thread::get_id());
    EXPECT_EQ(Take(), SIGTERM);
  }
  // Read only after the listener's scope has ended, as its thread changes the same plain int.
  const int before = calls;
  Raise(SIGINT);
  EXPECT_EQ(Take(), SIGINT);
  EXPECT_EQ(calls, before) << "a listener that is gone is not called";
}

}  // namespace
}  // namespace Workers::Interruption
