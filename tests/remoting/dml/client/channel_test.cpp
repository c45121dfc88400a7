/*
 * Tests dynamic views that share one subscription and are told apart by channel. The first group
 * works through the office and a fake service: sharing, closing, retrying and overlapping reads.
 * The second feeds updates straight into a ChannelRegistry, which sorts them by ChannelID into one
 * cache for each channel, and then drains the caches on the same thread, so that the order of
 * arrival is fixed.
 */
#include <thread>

#include "remoting/dml/client/channel_registry.h"
#include "tests/remoting/dml/client/view_fixture.h"

namespace Dml {
namespace {

using ViewManagement::ViewUpdate;

using Channels = ViewFixture;

TEST_F(Channels, ShareOneSubscriptionAndLoseNothingWhileRowsKeepComing) {
  constexpr std::uint32_t RowCount = 60;
  std::vector<View> views(4);
  {
    // The threads join when this block ends, so the checks below read journals that are no longer
    // written to.
    std::vector<std::jthread> readers;
    readers.reserve(views.size());
    for (View& view : views) {
      readers.emplace_back([&] {
        ASSERT_FALSE(Open(view));
        EXPECT_FALSE(view.ReadUntil(RowCount));
      });
    }
    Model.Add(Row(0));
    // Further rows wait for the first AddInterest, so that they arrive while views are open or
    // being opened. A view may then get a row with its first rows or as a change, but must get it
    // once.
    Service.AwaitCalls(ViewManager::AddInterest);
    for (std::uint32_t id = 1; id < RowCount; ++id) {
      Model.Add(Row(id));
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }

  EXPECT_EQ(Service.GetMessages(ViewManager::Subscribe).size(), 1u);
  for (const View& view : views) {
    ASSERT_EQ(view.Seen->Entries.size(), RowCount);
    // std::stoul accepts a leading plus, so "5" from the first rows and "+5" from a change both
    // give 5. Comparing with the index also finds lost, doubled and reordered rows.
    for (std::uint32_t id = 0; id < RowCount; ++id)
      EXPECT_EQ(std::stoul(view.Seen->Entries[id]), id);
  }
}

TEST_F(Channels, EndWithTheirOffice) {
  View waiting, idle;
  ASSERT_FALSE(Open(waiting));
  ASSERT_FALSE(Open(idle));
  Handler handler;
  const Async::JobPtr job = waiting.Changes->Read(*waiting.Seen, handler);

  // One view has a read waiting and the other has none: the first is told through its handler, the
  // second at its next read.
  Office.reset();

  EXPECT_EQ(handler.Wait().GetCode(), Code::ViewClosed);
  EXPECT_EQ(idle.Read().GetCode(), Code::ViewClosed);
  EXPECT_EQ(Service.GetMessages(ViewManager::Unsubscribe).size(), 1u);
  EXPECT_EQ(Model.CountOpenViews(), 0u);
}

TEST_F(Channels, TryARefusedSubscriptionAgainButNotAFailedOne) {
  View view;
  Service.Fail(ViewManager::Subscribe, Staged);
  EXPECT_EQ(Open(view).GetCode(), Staged);
  EXPECT_EQ(view.Changes, nullptr);

  // Subscribe succeeds again from here on; the next failure comes from reading the subscription.
  Model = Fake::DataModel(Service);
  Service.Fail(ViewManager::ReadSubscription, Staged);
  // Without the hold, the failure could arrive before the view is open, and Open would report it
  // instead of Read.
  Service.Hold(ViewManager::ReadSubscription);
  ASSERT_FALSE(Open(view));
  Service.Release(ViewManager::ReadSubscription);
  EXPECT_EQ(view.Read().GetCode(), Staged);

  // An unchanged count of messages means that the failed subscription answered from memory,
  // without asking the service again.
  const std::size_t calls = Service.GetMessages().size();
  EXPECT_EQ(Open(view).GetCode(), Staged);
  EXPECT_EQ(Service.GetMessages().size(), calls);
}

TEST_F(Channels, RefuseASecondReadAndCloseForIt) {
  View view;
  ASSERT_FALSE(Open(view));
  Handler first;
  const Async::JobPtr job = view.Changes->Read(*view.Seen, first);

  // The second read is turned down and also closes the view, which ends the first one.
  EXPECT_EQ(view.Read().GetCode(), Code::AlreadyRunning);

  EXPECT_EQ(first.Wait().GetCode(), Code::ViewClosed);
}

// The orders of arrival that a real connection gives only by chance.

class Routing : public testing::Test {
protected:
  static ViewUpdate Added(std::uint32_t channel, std::uint32_t id) {
    return {0, Por::Share(Row(id).AddTrait("ChannelID", channel))};
  }
  // The trait named by the event tells what happened to the channel; the value carries the
  // failure, if there is one.
  static ViewUpdate Event(std::uint32_t channel, Por::Name event, Por::Unit value = {}) {
    return {3, Por::Share(value.AddTrait("ChannelID", channel).AddTrait(event))};
  }

  /// All that can be read without waiting, and then the failure, if there is one.
  static std::vector<std::string> Drain(Client::InMemoryUpdateCache& cache) {
    Journal seen;
    for (Handler handler;;) {
      // CheckOut returns a job only if it has to wait, which means that the cache is empty;
      // otherwise the result is already on its way to the handler.
      if (const Async::JobPtr waiting = cache.CheckOut(seen, handler, [] {})) {
        waiting->Cancel();
        return seen.Entries;
      }
      if (const Common::ErrorCode code = handler.Wait().GetCode()) {
        seen.Note(code == Staged ? "staged" : code == Code::ViewClosed ? "closed" : "other");
        return seen.Entries;
      }
    }
  }

  Client::ChannelRegistry Registry;
  const Error Failure{Staged, "Staged."};
};

TEST_F(Routing, KeepsChangesAndEndsForChannelsWhetherClaimedOrNot) {
  for (const bool claimedBefore : {true, false}) {
    SCOPED_TRACE(claimedBefore);
    Client::ChannelRegistry registry;
    std::map<std::uint32_t, std::shared_ptr<Client::InMemoryUpdateCache>> caches;
    const auto claim = [&] {
      for (const std::uint32_t id : {0, 5, 6, 7, 8})
        caches[id] = registry.ClaimCache(id);
    };
    if (claimedBefore)
      claim();
    // Channel 7 fails between other channels' rows, which must not be affected. Channel 8's error
    // carries no failure and so reads as closed, and the last row names no channel and goes to
    // channel 0.
    registry.Consume({Event(5, "ChannelCreation"),
                      Added(5, 1),
                      Added(5, 2),
                      Added(7, 3),
                      Event(7, "ChannelError", Failure),
                      Added(5, 4),
                      Added(6, 5),
                      Event(6, "ChannelRemoval"),
                      Event(8, "ChannelError"),
                      {0, Por::Share(Row(6))}});
    // Channel 5 goes on across batches and gets "+7", whereas channel 7 has ended: neither its new
    // creation nor row 8 revives it.
    registry.Consume({Event(7, "ChannelCreation"), Added(5, 7), Added(7, 8)});
    if (!claimedBefore)
      claim();

    EXPECT_THAT(Drain(*caches[0]), ElementsAre("+6"));
    EXPECT_THAT(Drain(*caches[5]), ElementsAre("+1", "+2", "+4", "+7"));
    EXPECT_THAT(Drain(*caches[6]), ElementsAre("+5", "closed"));
    EXPECT_THAT(Drain(*caches[7]), ElementsAre("+3", "staged"));
    // A failure is not used up by being read.
    EXPECT_THAT(Drain(*caches[7]), ElementsAre("staged"));
    EXPECT_THAT(Drain(*caches[8]), ElementsAre("closed"));
  }
}

TEST_F(Routing, FailsChannelsThatAreClaimedAfterTheSubscriptionFailed) {
  Registry.Consume({Added(5, 1)});
  Registry.Fail(Failure);
  // The first failure stands; this later one must not replace it.
  Registry.Fail(ViewClosedError());

  EXPECT_THAT(Drain(*Registry.ClaimCache(5)), ElementsAre("+1", "staged"));
  EXPECT_THAT(Drain(*Registry.ClaimCache(6)), ElementsAre("staged"));
}

TEST_F(Routing, GivesAnIdThatIsUsedTwiceToTheNewerChannel) {
  const auto older = Registry.ClaimCache(5);
  // Claiming the id again closes the older cache, which would otherwise wait for rows that go to
  // the newer one.
  const auto newer = Registry.ClaimCache(5);
  Registry.Consume({Added(5, 1)});

  EXPECT_THAT(Drain(*older), ElementsAre("closed"));
  EXPECT_THAT(Drain(*newer), ElementsAre("+1"));
}

}  // namespace
}  // namespace Dml
