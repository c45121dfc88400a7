/*
 * Sets up a fake service with a data model and an office connected to it, and lets tests open and
 * read views as blocking calls. Tests alter rows through the Model, read through a View, and
 * compare the short texts that its Journal has kept.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "interfaces/dml_view.h"
#include "remoting/async/synchronizer.h"
#include "remoting/dml/client/remote_post_office.h"
#include "remoting/dml/errors.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/views/data_model.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace Dml {

namespace ViewManager = ViewManagement::ViewManager;
using Common::Error;
using testing::ElementsAre;
using testing::IsEmpty;
using Version = Fake::DataModel::Version;

/// The code of a failure that a test stages.
inline constexpr Common::ErrorCode Staged = 0x40002;

// The "Is" trait holds the type by which a view selects its rows; the ID is what a Journal writes
// down.
inline Por::Unit Row(std::uint32_t id, std::u16string_view type = u"Tape") {
  return Por::Unit(Por::Composite{{"ID", id}}).AddTrait("Is", type);
}

/// Writes down what it is given: "1" for an item of a report; "+1", "1>2" and "-1" for changes.
struct Journal final : ReportReader, SubscriptionReader {
  void Consume(const Por::Unit& item) override { Note(IdOf(item)); }
  void OnAdded(const Por::Unit& item) override { Note('+' + IdOf(item)); }
  void OnChanged(const Por::Unit& key, const Por::Unit& update) override {
    Note(IdOf(key) + '>' + IdOf(update));
  }
  void OnRemoved(const Por::Unit& key) override { Note('-' + IdOf(key)); }

  static std::string IdOf(const Por::Unit& item) {
    // Channels are an inner matter of the client, so their trait must be gone before a reader sees
    // the row.
    EXPECT_FALSE(item.HasTrait("ChannelID"));
    return std::to_string(item.Get<std::uint32_t>("ID"));
  }
  void Note(std::string entry) {
    Entries.push_back(std::move(entry));
    // Throws only if a test has set an error, and after the entry is stored, so a throwing reader
    // still shows what it was given.
    Throws.ThrowIfFailed();
  }

  std::vector<std::string> Entries;
  Error Throws;
};

struct Handler final : Async::WaitingHandler {
  void Completed(const Error& result) override {
    ++Calls;
    if (First)
      First();
    // Comes last because it wakes the waiting test, which may then check Calls or destroy this
    // handler.
    WaitingHandler::Completed(result);
  }

  std::function<void()> First;
  int Calls = 0;
};

/// A dynamic view, and all that it has told.
struct View {
  Error Read() {
    return Async::Synchronizer().Run([&](auto& handler) { return Changes->Read(*Seen, handler); });
  }
  Error ReadUntil(std::size_t entries) {
    // Returns at once if there are enough entries already, and blocks if too few ever come.
    Error failure;
    while (!failure && Seen->Entries.size() < entries)
      failure = Read();
    return failure;
  }
  // The count cannot be reached, so only a failure ends this.
  Error ReadToEnd() { return ReadUntil(SIZE_MAX); }

  std::shared_ptr<Journal> Seen = std::make_shared<Journal>();
  std::unique_ptr<Subscription> Changes;
};

class ViewFixture : public testing::Test {
protected:
  explicit ViewFixture(Version version = Version::Channels,
                       Testing::Transport transport = Testing::Transport::Socket)
    : Service(transport), Model(Service, version) {}

  // A refused opening leaves view.Changes as it was.
  Error Open(View& view, const ViewSpec& spec = MakeTypeViewSpec(u"Tape")) {
    return Async::Synchronizer().Run([&](auto& handler) {
      return Office->OpenDynamicView(Core::EntryPoint::Here(), spec, view.Seen, view.Changes,
                                     handler);
    });
  }

  // The office is created last, as it needs the model's handlers, and so is destroyed first, while
  // the service still exists.
  Testing::ReachableService Service;
  Fake::DataModel Model;
  std::unique_ptr<PostOffice> Office = Client::CreateRemotePostOffice(Service.Connect());
};

}  // namespace Dml
