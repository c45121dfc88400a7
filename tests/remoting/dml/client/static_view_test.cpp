/*
 * Tests static views, which hand over the rows selected at the time of asking and then end. They
 * are read in three ways: OpenStaticView reports to a Journal and completes a handler,
 * ReadStaticView calls a function for each row before it returns, and ReadWholeView collects the
 * rows. A further fixture reads views from within the reader of another and records which
 * connection served each call.
 */
#include <mutex>
#include <thread>

#include "remoting/async/error.h"
#include "requests/binding/error_codes.h"
#include "requests/wire/errors.h"
#include "tests/remoting/dml/client/view_fixture.h"
#include "tests/support/trace_recorder.h"

namespace Dml {
namespace {

using Por::Composite;

class StaticViews : public ViewFixture {
protected:
  // The entry point is fixed so that a test can find the same values in the request; its file name
  // has a letter beyond ASCII to check the conversion to UTF-16.
  Async::JobPtr Start(Async::ActionHandler& handler, const ViewSpec& spec) {
    return Office->OpenStaticView({.Id = 77, .File = "dír/file", .Line = 12}, spec, Seen, handler);
  }
  Error Report(const ViewSpec& spec) {
    Seen->Entries.clear();
    return Async::Synchronizer().Run([&](auto& handler) { return Start(handler, spec); });
  }

  const ViewSpec Tapes = MakeTypeViewSpec(u"Tape");
  const std::shared_ptr<Journal> Seen = std::make_shared<Journal>();
};

TEST_F(StaticViews, BringTheSelectedRowsAndSayWhoAsks) {
  // The model answers with added rows first and provided ones after them, so the tapes come as 3,
  // 1, 2 and both drives are left out.
  Model.AddAll({Row(3), Row(9, u"Drive"), Row(1)});
  Model.Provide([](const ViewSpec&) { return Por::Array{Row(2), Row(8, u"Drive")}; });

  EXPECT_FALSE(Report(Tapes));
  EXPECT_THAT(Seen->Entries, ElementsAre("3", "1", "2"));
  EXPECT_EQ(Service.GetMessages().size(), 1u);
  const Composite entryPoint{{"ID", std::uint64_t{77}}, {"File", u"dír/file"}, {"Line", 12u}};
  // The spec sets no limit itself, yet the request carries the default of 2000.
  EXPECT_EQ(*Model.GetSpecs().at(0).Options,
            Por::Unit(Composite{{"LimitOptions", 2000u}, {"EntryPoint", entryPoint}}));

  // Sorting comes before the cut: 3, 1, 2 becomes 1, 2, 3, of which two are kept. Cutting first
  // would give 1 and 3.
  EXPECT_FALSE(Report(WithDefaultLimit(WithAscendingSort(Tapes, Composite{{"ID", 0u}}), 2)));
  EXPECT_THAT(Seen->Entries, ElementsAre("1", "2"));
}

TEST_F(StaticViews, AreCutAtTheDefaultLimitUnlessReadWhole) {
  // One row more than the default limit, so that a cut shows.
  for (std::uint32_t id = 0; id < 2001; ++id)
    Model.Add(Row(id));

  EXPECT_FALSE(Report(Tapes));
  EXPECT_EQ(Seen->Entries.size(), 2000u);

  const auto whole = ReadWholeView(*Office, Tapes);
  ASSERT_EQ(whole.size(), 2001u);
  EXPECT_EQ(*whole.back(), Row(2000));
  // Reading whole lifts the default limit only; one that the spec already has still holds.
  EXPECT_EQ(ReadWholeView(*Office, WithDefaultLimit(Tapes, 1)).size(), 1u);
}

TEST_F(StaticViews, GoOnPastAReaderThatThrows) {
  const Testing::TraceRecorder trace;
  Model.AddAll({Row(1), Row(2)});
  Seen->Throws = Error(Staged, "Bad row.");

  EXPECT_FALSE(Report(Tapes));

  EXPECT_THAT(Seen->Entries, ElementsAre("1", "2"));
  using testing::HasSubstr;
  const auto traced = testing::AllOf(HasSubstr("Exception from callback."), HasSubstr("Bad row."));
  // One trace for each row: the exception is recorded and the report still succeeds.
  EXPECT_THAT(trace.Lines(), testing::Contains(traced).Times(2));
}

TEST_F(StaticViews, FailWithTheServiceOrTheConnection) {
  Service.Fail(ViewManager::OpenStaticView, Staged);
  EXPECT_ERROR(Staged, ReadWholeView(*Office, Tapes));

  Service.Misbehave(ViewManager::OpenStaticView, Fake::Fault::Cut);
  EXPECT_ERROR(Ipc::Code::ConnectionLost, ReadWholeView(*Office, Tapes));
}

TEST_F(StaticViews, FailRatherThanEndAtADamagedRow) {
  // Writes the reply by hand, with a sound first row and a second one to choose, since the model
  // would only send rows that can be read.
  const auto serve = [&](const std::string& secondRow) {
    Service.HandlePackets(ViewManager::OpenStaticView, [=](Fake::Call&) {
      return "<XML_SERIALIZER><reply_ViewManager_OpenStaticView><result>AQ==</result><snapshot>"
             "<vector><item><is_empty>0</is_empty><value>VQYHAAAARQ==</value></item>"
             "<item><is_empty>0</is_empty><value>" +
             secondRow +
             "</value></item></vector></snapshot></reply_ViewManager_OpenStaticView>"
             "</XML_SERIALIZER>";
    });
  };
  serve("VQYIAAAARQ==");
  EXPECT_THAT(ReadWholeView(*Office, Tapes),
              ElementsAre(testing::Pointee(Por::Unit(7u)), testing::Pointee(Por::Unit(8u))));

  // The row from above, cut short. Ending quietly here would return the 7 alone, which the caller
  // could not tell from a complete view.
  serve("VQYI");
  EXPECT_ERROR(Binding::Code::UnreadableReply, ReadWholeView(*Office, Tapes));
}

TEST_F(StaticViews, EndTheirReadingWhenItsReaderThrowsAndServeTheNext) {
  for (std::uint32_t id = 0; id < 2000; ++id)
    Model.Add(Row(id));
  std::uint32_t seen = 0;
  const auto reader = [&seen](const Por::Unit& tape) {
    EXPECT_EQ(tape, Row(seen));
    if (++seen == 10)
      throw Error(Staged);
  };
  // What the reader throws comes back as the result, and no row is handed over after the tenth.
  EXPECT_EQ(Office->ReadStaticView(Core::EntryPoint::Here(), Tapes, reader).GetCode(), Staged);
  EXPECT_EQ(seen, 10u);
  // The 1990 rows that nobody read must not get into the next reply on the connection.
  EXPECT_EQ(ReadWholeView(*Office, Tapes).size(), 2000u);
}

TEST_F(StaticViews, EndOnceWhenCanceled) {
  Model.Add(Row(1));
  Service.Hold(ViewManager::OpenStaticView);
  Handler held;
  const Async::JobPtr job = Start(held, Tapes);
  // The request has to be with the service before the cancel, so that a call under way is
  // canceled.
  Service.AwaitCalls(ViewManager::OpenStaticView);

  job->Cancel();
  job->Cancel();
  // Checked before any wait: the handler has been called by the time Cancel returns, and the
  // second Cancel does not call it again.
  EXPECT_EQ(held.Calls, 1);
  EXPECT_EQ(held.Wait().GetCode(), Async::Code::Canceled);
  EXPECT_THAT(Seen->Entries, IsEmpty());

  // A cancel that races the reply gives all or nothing.
  Service.Release(ViewManager::OpenStaticView);
  for (int round = 0; round < 50; ++round) {
    Seen->Entries.clear();
    Handler handler;
    const Async::JobPtr racing = Start(handler, Tapes);
    // The pause grows from 0 to 1960 microseconds, to let the cancel fall before, during and after
    // the reply.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 40));
    racing->Cancel();
    const Error outcome = handler.Wait();
    // A canceled view must have shown nothing, and one that succeeded must have shown its row.
    EXPECT_EQ(Seen->Entries.size(), outcome ? 0u : 1u);
    EXPECT_EQ(handler.Calls, 1);
  }
}

/// Reads the tapes, and the drives for each tape while the reply of the tapes is still being read.
class NestedStaticViews : public StaticViews {
protected:
  NestedStaticViews() {
    Service.Handle(ViewManager::OpenStaticView,
                   [this](Fake::Call& call, const ViewSpec& spec, Snapshot& rows) {
                     // Both kinds of view come through the same method, so the pattern tells them
                     // apart.
                     const bool drives = *spec.Pattern == *Drives.Pattern;
                     // Guards both lists, in case calls from two connections are handled at the
                     // same time.
                     const std::lock_guard lock(Mutex);
                     (drives ? DriveConnections : TapeConnections).push_back(call.Connection);
                     rows = drives ? Snapshot{Por::Share(Row(7, u"Drive"))}
                                   : Snapshot{Por::Share(Row(1)), Por::Share(Row(2))};
                   });
  }

  std::vector<std::string> ReadTapesAndDrives() {
    std::vector<std::string> seen;
    const PostOffice::ItemReader note = [&](const Por::Unit& item) {
      seen.push_back(Journal::IdOf(item));
    };
    const Error outcome = Office->ReadStaticView(Core::EntryPoint::Here(), Tapes, [&](auto& tape) {
      note(tape);
      // Runs while the outer reply is still being read. Throwing a failure from here ends the
      // outer reading and makes it the outcome that is checked below.
      Office->ReadStaticView(Core::EntryPoint::Here(), Drives, note).ThrowIfFailed();
    });
    EXPECT_FALSE(outcome);
    return seen;
  }

  const ViewSpec Drives = MakeTypeViewSpec(u"Drive");
  std::mutex Mutex;
  std::vector<unsigned> TapeConnections, DriveConnections;
};

TEST_F(NestedStaticViews, GoOverOneFurtherConnectionThatIsKept) {
  EXPECT_THAT(ReadTapesAndDrives(), ElementsAre("1", "7", "2", "7"));
  EXPECT_THAT(ReadTapesAndDrives(), ElementsAre("1", "7", "2", "7"));

  EXPECT_THAT(TapeConnections, ElementsAre(1u, 1u));
  // All four drive calls, two in each round, use the second connection, so it is neither opened
  // anew for each view nor dropped between rounds.
  EXPECT_THAT(DriveConnections, ElementsAre(2u, 2u, 2u, 2u));
  EXPECT_EQ(Service.GetHellos().size(), 2u);
}

TEST_F(NestedStaticViews, ShareTheirConnectionWhenNoFurtherOneIsAdmitted) {
  // The office's connection has logged on without a name, as a further one would.
  Service.RequireLogon(u"admin", u"secret");

  EXPECT_THAT(ReadTapesAndDrives(), ElementsAre("1", "7", "2", "7"));
  EXPECT_THAT(ReadTapesAndDrives(), ElementsAre("1", "7", "2", "7"));

  EXPECT_THAT(TapeConnections, ElementsAre(1u, 1u));
  EXPECT_THAT(DriveConnections, ElementsAre(1u, 1u, 1u, 1u));
  // One hello is the office's own and the other is the further connection that was turned down.
  // Four nested views led to one attempt, so the refusal is remembered.
  EXPECT_EQ(Service.GetHellos().size(), 2u);
}

TEST(PostOffice, NeedsAServiceThatHasViews) {
  Testing::ReachableService service;
  EXPECT_ERROR(Code::Disposed, Client::CreateRemotePostOffice(nullptr));
  // No data model has been set up on this service, so it has no handlers for views. That shows
  // when the office is created, not at the first view.
  EXPECT_ERROR(Fake::Code::NoHandler, Client::CreateRemotePostOffice(service.Connect()));
}

}  // namespace
}  // namespace Dml
