#pragma once

#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "domains/item_tree/common/hierarchy.h"
#include "domains/item_tree/common/query_patterns.h"
#include "remoting/async/waiting_handler.h"
#include "remoting/async_service/threaded_service.h"
#include "remoting/dml/client/remote_post_office.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace Gtob::Gxt {

/// Has the whole answer of a view come, and the reader and handler called, before the call that
/// opened it returns, as a service that answers at once may: a job's failure then reaches the job
/// that asked while it is still starting, which wraps it in its own description. Over a connection
/// that happens only now and then, when the answer outruns the thread that sent the request.
/// Nothing it opens can be canceled.
class AnsweringAtOnce final : public Dml::PostOffice {
public:
  explicit AnsweringAtOnce(Dml::PostOffice& office) : Office(office) {}

  Common::Error ReadStaticView(const Core::EntryPoint& entryPoint, const Dml::ViewSpec& spec,
                               const ItemReader& reader) override {
    return Office.ReadStaticView(entryPoint, spec, reader);
  }

  Async::JobPtr OpenStaticView(const Core::EntryPoint& entryPoint, const Dml::ViewSpec& spec,
                               const std::shared_ptr<Dml::ReportReader>& reader,
                               Async::ActionHandler& handler) override {
    Async::WaitingHandler answered;
    const Async::JobPtr job = Office.OpenStaticView(entryPoint, spec, reader, answered);
    return Async::CompleteNow(answered.Wait(), handler);
  }

  Async::JobPtr OpenDynamicView(const Core::EntryPoint& entryPoint, const Dml::ViewSpec& spec,
                                const std::shared_ptr<Dml::ReportReader>& reader,
                                std::unique_ptr<Dml::Subscription>& subscription,
                                Async::ActionHandler& handler) override {
    Async::WaitingHandler answered;
    const Async::JobPtr job =
        Office.OpenDynamicView(entryPoint, spec, reader, subscription, answered);
    return Async::CompleteNow(answered.Wait(), handler);
  }

private:
  Dml::PostOffice& Office;
};

/// A tree behind a real connection.
class TreeTest : public testing::Test {
protected:
  /// The local id is the name, unless one is given.
  ItemKey Add(const ItemKey& parent, std::string_view type, std::u16string_view name,
              std::u16string_view id = {}, Por::Composite attributes = {}) {
    return Tree.Add(parent, {id.empty() ? name : id, type}, name, std::move(attributes));
  }

  Hierarchy Create() { return Create(*Office); }
  Hierarchy Create(Dml::PostOffice& office) {
    return CreateHierarchy(VirtualRootSpec(), Session, office);
  }

  static std::string IdOf(const ItemKey& key) { return Common::Utf16ToUtf8(key.GetLocalID()); }

  /// The local ids of the items whose children were asked for, in order.
  std::vector<std::string> GetListedParents() const {
    std::vector<std::string> parents;
    for (const Fake::ItemQuery& query : Tree.GetQueries()) {
      if (query.Wants == Fake::ItemQuery::Kind::Children)
        parents.push_back(IdOf(query.Keys.at(0)));
    }
    return parents;
  }

  /// Answers the views of that pattern with these rows, whatever the tree holds.
  void Answer(const Dml::ViewSpec& wanted, Fake::DataModel::Script script) {
    Model.Answer([wanted, script = std::move(script)](const Dml::ViewSpec& view) {
      return *view.Pattern == *wanted.Pattern ? std::optional(script) : std::nullopt;
    });
  }

  const Async::ThreadedService Jobs;
  Testing::ReachableService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  const ItemKey Root = Tree.GetRoot();
  const std::unique_ptr<Dml::PostOffice> Office =
      Dml::Client::CreateRemotePostOffice(Service.Connect());
  const Common::Guid Session = Common::CreateGuid();
};

/// The least that a service must tell about an item.
inline Por::Unit ItemRow(std::u16string_view id, std::u16string_view type = u"folder") {
  return Por::Composite{{"ID", Por::Composite{{"ItemType", type}, {"LocalID", id}}},
                        {"DisplayedName", id},
                        {"PathElement", id}};
}

}  // namespace Gtob::Gxt
