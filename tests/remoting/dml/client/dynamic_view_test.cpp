// What holds for both kinds of dynamic view.

#include "remoting/async/error.h"
#include "requests/wire/errors.h"
#include "tests/remoting/dml/client/view_fixture.h"

namespace Dml {
namespace {

using Testing::Transport;

// A service version and a transport to run each of the tests below with.
struct Kind {
  const char* Name;
  Version Service;
  Transport Way;
};

// PrintToStringParamName builds the test's name from this output, so a Name may hold only letters,
// digits and underscores and must be unique.
std::ostream& operator<<(std::ostream& out, const Kind& kind) {
  return out << kind.Name;
}

class DynamicViews : public ViewFixture, public testing::WithParamInterface<Kind> {
protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam can be used here.
  DynamicViews() : ViewFixture(GetParam().Service, GetParam().Way) {}

  // The call by which the client fetches updates. It depends on the version, and awaiting it shows
  // that fetching has begun.
  const Binding::MethodDescription& Pull() const {
    if (GetParam().Service == Version::Channels)
      return ViewManager::ReadSubscription;
    return ViewManager::AcquireUpdates;
  }

  View Tapes;
};

INSTANTIATE_TEST_SUITE_P(, DynamicViews,
                         testing::Values(Kind{"Standalone", Version::Standalone, Transport::Socket},
                                         Kind{"Channel", Version::Channels, Transport::Socket},
                                         Kind{"ChannelOverTls", Version::Channels, Transport::Tls}),
                         testing::PrintToStringParamName());

TEST_P(DynamicViews, BringTheirOwnRowsAndThenTheirChanges) {
  const auto tape = Model.Add(Row(1));
  View drives;
  ASSERT_FALSE(Open(Tapes));
  ASSERT_FALSE(Open(drives, MakeTypeViewSpec(u"Drive")));
  Handler waiting;
  const Async::JobPtr job = drives.Changes->Read(*drives.Seen, waiting);

  // The tape turns from 1 into 2, row 3 comes and goes, and then 2 becomes drive 4. The tapes see
  // that last step as "-2" and the drives as "+4", because the row leaves one selection and enters
  // the other.
  Model.Change(tape, Row(2));
  Model.Remove(Model.Add(Row(3)));
  Model.Change(tape, Row(4, u"Drive"));

  EXPECT_FALSE(waiting.Wait());
  EXPECT_THAT(drives.Seen->Entries, ElementsAre("+4"));
  // From here on the reader throws at each entry, which must neither end the view nor cost it a
  // change.
  Tapes.Seen->Throws = Error(Staged, "It makes no difference.");
  EXPECT_FALSE(Tapes.ReadUntil(5));
  EXPECT_THAT(Tapes.Seen->Entries, ElementsAre("1", "1>2", "+3", "-3", "-2"));
  EXPECT_EQ(Service.GetMessages(ViewManager::Subscribe).size(),
            GetParam().Service == Version::Channels ? 1u : 0u);
}

TEST_P(DynamicViews, CloseWhenDestroyedOrReplacedButNotForARefusedSuccessor) {
  ASSERT_FALSE(Open(Tapes));
  // Opening into the same view replaces its subscription, and the former one has to close, which
  // leaves one open.
  ASSERT_FALSE(Open(Tapes));
  EXPECT_EQ(Model.CountOpenViews(), 1u);

  Model.Provide([](const ViewSpec&) -> Por::Array { throw Error(Staged, "No."); });
  EXPECT_EQ(Open(Tapes).GetCode(), Staged);
  Model.Add(Row(1));
  // The refused opening has left the earlier subscription in place, and it still delivers.
  EXPECT_FALSE(Tapes.ReadUntil(1));

  Tapes.Changes.reset();
  EXPECT_EQ(Model.CountOpenViews(), 0u);
}

TEST_P(DynamicViews, DeliverEveryChangeBeforeTheirFailure) {
  // The update of type 7 in the middle is of no known kind: it is passed over, and the row after
  // it still arrives before the failure.
  Model.Answer([](const ViewSpec&) {
    return Fake::DataModel::Script{.Updates = {{UpdateType::Added, Por::Share(Row(1))},
                                               {7, Por::Share(Row(9))},
                                               {UpdateType::Added, Por::Share(Row(2))}},
                                   .End = Error(Staged, "The end of the file.")};
  });
  ASSERT_FALSE(Open(Tapes));

  EXPECT_EQ(Tapes.ReadToEnd().GetCode(), Staged);

  EXPECT_THAT(Tapes.Seen->Entries, ElementsAre("+1", "+2"));
  EXPECT_EQ(Model.CountOpenViews(), 0u);
  EXPECT_TRUE(Tapes.Read());
}

TEST_P(DynamicViews, FailForAChangeThatCannotBeRead) {
  Model.Answer([](const ViewSpec&) {
    // A change must yield both a key and an update, and a bare row gives no such pair. The view
    // fails, as skipping the change would leave its reader with an outdated row.
    return Fake::DataModel::Script{.Updates = {{UpdateType::Changed, Por::Share(Row(1))}}};
  });
  ASSERT_FALSE(Open(Tapes));

  EXPECT_EQ(Tapes.ReadToEnd().GetCode(), Code::UnreadableItem);
}

TEST_P(DynamicViews, CloseWhenAReadIsCanceled) {
  ASSERT_FALSE(Open(Tapes));
  Handler handler;
  // Runs inside the completion, so the view must already be closed when the handler is called, not
  // just some time later.
  handler.First = [&] { EXPECT_EQ(Model.CountOpenViews(), 0u); };

  Tapes.Changes->Read(*Tapes.Seen, handler)->Cancel();

  EXPECT_EQ(handler.Wait().GetCode(), Async::Code::Canceled);
  EXPECT_TRUE(Tapes.Read());
  EXPECT_EQ(handler.Calls, 1);
}

TEST_P(DynamicViews, FailForGoodWhenTheConnectionDrops) {
  View idle;
  ASSERT_FALSE(Open(Tapes));
  ASSERT_FALSE(Open(idle));
  Handler handler;
  const Async::JobPtr job = Tapes.Changes->Read(*Tapes.Seen, handler);
  // Makes sure that the connection drops while updates are being fetched, not before.
  Service.AwaitCalls(Pull());

  Service.Stop();

  EXPECT_EQ(handler.Wait().GetCode(), Ipc::Code::ConnectionLost);
  EXPECT_EQ(Tapes.Read().GetCode(), Ipc::Code::ConnectionLost);
  // This view had no read waiting, so it learns of the loss at its next read.
  EXPECT_EQ(idle.Read().GetCode(), Ipc::Code::ConnectionLost);
  EXPECT_EQ(Open(idle).GetCode(), Ipc::Code::ConnectionLost);
}

TEST_P(DynamicViews, EndAWaitingReadWhenDestroyed) {
  ASSERT_FALSE(Open(Tapes));
  Handler handler;
  const Async::JobPtr job = Tapes.Changes->Read(*Tapes.Seen, handler);

  Tapes.Changes.reset();

  EXPECT_TRUE(handler.Wait());
}

TEST_P(DynamicViews, MayBeDestroyedWithTheirOfficeByTheirHandler) {
  ASSERT_FALSE(Open(Tapes));
  Handler handler;
  Async::JobPtr job;
  Common::Event started;
  handler.First = [&] {
    // The handler may run on another thread before Read has returned there; waiting keeps the
    // assignment to job from overlapping with its reset.
    started.Wait();
    job.reset();
    Tapes.Changes.reset();
    Office.reset();
  };
  job = Tapes.Changes->Read(*Tapes.Seen, handler);
  started.Set();

  Model.Add(Row(1));

  EXPECT_FALSE(handler.Wait());
  EXPECT_EQ(Model.CountOpenViews(), 0u);
}

}  // namespace
}  // namespace Dml
