#include "remoting/async/metronome_listener.h"

#include <thread>

#include "tests/support/async/manual_job.h"

namespace Async {
namespace {

TEST(MetronomeListener, AStoppedWaitDoesNotBeat) {
  ManualWork metronome(ManualWork::OnCancel::GiveWay);
  MetronomeListener listener([] { ADD_FAILURE(); });
  listener.Stop();

  EXPECT_TRUE(listener.Start(metronome.AsAction()));
  listener.Stop();

  EXPECT_EQ(metronome.Cancels, 1);
}

TEST(MetronomeListener, StopWaitsForABeatThatCameTooLateToCancel) {
  ManualWork metronome;
  bool beaten = false;
  MetronomeListener listener([&] { beaten = true; });
  listener.Start(metronome.AsAction());
  const std::jthread beat([&] {
    while (metronome.Cancels == 0)
      std::this_thread::yield();
    metronome.Complete();
  });

  listener.Stop();

  EXPECT_TRUE(beaten);
}

}  // namespace
}  // namespace Async
