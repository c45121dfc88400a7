#include "domains/item_tree/common/translating_item_provider.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/common/fingerprint_set.h"
#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "base/common/text_conversion.h"
#include "domains/item_tree/common/convert.h"
#include "domains/item_tree/common/item_reader.h"
#include "domains/item_tree/common/query_patterns.h"
#include "domains/item_tree/items/error_codes.h"
#include "domains/item_tree/items/provider_context.h"
#include "files/file/unix/twin_spool.h"
#include "messages/item_hierarchy.h"
#include "remoting/async/one_step_job.h"
#include "remoting/dml/errors.h"

namespace Gtob::Gxt {

using namespace Query::Patterns;
using Async::ActionHandler;
using Async::JobPtr;
using Por::SharedUnit;

namespace {

class ReportProvidedTypesJob final : public Async::OneStepJob, public Dml::WrappedReportReader {
public:
  explicit ReportProvidedTypesJob(ItemTypeProcessor processor) : Processor(std::move(processor)) {}

private:
  void Consume(const Por::Unit& object) override try {
    if (!Failure)
      Processor(Unit2Type(object));
  } catch (const Common::Error& error) {
    Failure = Dml::CallbackError(error);
  }

  Common::Error GetSuccessResult() override { return Failure; }

  const ItemTypeProcessor Processor;
  Common::Error Failure;
};

/// Hands over the one item of a view that asks for one key, once the view has ended, held to that
/// key: an item that is another, and a second item, even a twin, are no answer, and a service that
/// gives them is not believed about the others. Then nothing is delivered. The virtual root is
/// held to no key, for it stands for an item of another.
class OneItemJob final : public Async::OneStepJob, public Dml::WrappedReportReader {
public:
  OneItemJob(ItemKey asked, ItemConsumer consumer)
    : Asked(std::move(asked)), Consumer(std::move(consumer)) {}

private:
  void Consume(const Por::Unit& object) override {
    TraceFailureOf([&] { Found.push_back(Unit2Item(object)); });
  }

  Common::Error GetSuccessResult() override {
    const Common::AnswerErrors errors{
        .Missing = nullptr,
        .Ambiguous =
            [](const ItemKey& asked, const std::vector<Item>& all) {
              // Both name the service's keys, and so do the refusals below.
              return std::move(
                  Common::Error(Code::ItemAnswerContradicted,
                                Common::Format(Msg::SeveralItemsOfKey, FormatItemKey(asked),
                                               all.size(), FormatItemKeys(all)))
                      .SetSent());
            },
        .Contradicted =
            [](const ItemKey& asked, const Item& other) {
              return std::move(
                  Common::Error(Code::ItemAnswerContradicted,
                                Common::Format(Msg::ItemOfAnotherKey, FormatItemKey(asked),
                                               FormatItemKey(other.ID)))
                      .SetSent());
            }};
    if (Asked.GetItemType() != VirtualRootKey().GetItemType()) {
      const auto keyOf = [](const Item& item) -> const ItemKey& { return item.ID; };
      Common::RequireKeyOfEach(Found, Asked, keyOf, errors, IsSameItem);
    }
    std::optional<Item> item = Common::AtMostOne(std::move(Found), Asked, errors.Ambiguous);
    if (item)
      TraceFailureOf([&] { Consumer(std::move(*item)); });
    return {};
  }

  const ItemKey Asked;
  const ItemConsumer Consumer;
  std::vector<Item> Found;
};

/// Lets through the children of one item, each once: a second item of a key that has come is a
/// twin, which no tree holds, and the service that gives it is not believed about the rest. So is
/// a child whose own record places it under other parents only: that is another item's record,
/// and whatever is done to it is done to an item that nobody found there. A record that names no
/// parent is taken as it stands, and so are the children of the virtual root, which stands for
/// another item. Only a fingerprint of each child's key is kept, so that a folder of millions of
/// files is listed in the memory of a few: a twin is always known, and a child taken for a twin
/// by the chance of a shared fingerprint is as rare as Common::FingerprintSet says.
///
/// The fingerprints of the first children are kept in memory, and each child is held to them as
/// it comes. Those of the children beyond them wait in a FileSystem::TwinSpool, whose twins are
/// told once the last child has come (Finish): a twin of which both come there fails the children
/// only then, after the children that followed it, and by its place, since its key is not kept.
class OnceEach {
public:
  /// The children whose fingerprints are kept in memory, which a folder of a home's files seldom
  /// passes, and the fingerprints of the rest that wait in memory before they go to the file.
  static constexpr std::size_t InMemory = 8192;
  static constexpr std::size_t WaitingInMemory = 4096;

  explicit OnceEach(ItemKey parent) : Parent(std::move(parent)) {}

  /// The fingerprint of the child's key, whose place Admit will look at, asked for now.
  Common::FingerprintSet::Fingerprint Expect(const Item& child) const {
    const Common::FingerprintSet::Fingerprint fingerprint =
        Common::FingerprintSet::Of({std::as_bytes(std::span(child.ID.GetItemType())),
                                    std::as_bytes(std::span(child.ID.GetLocalID()))});
    Seen.Expect(fingerprint);
    return fingerprint;
  }

  /// False, with the failure kept, for a twin or a child of another parent.
  bool Admit(const Item& child) { return Admit(child, Expect(child)); }

  /// The same, given the fingerprint that Expect gave for the child.
  bool Admit(const Item& child, const Common::FingerprintSet::Fingerprint& fingerprint) {
    if (!IsUnder(child)) {
      std::u16string parents;
      for (const ItemKey& parent : child.Parents)
        parents += (parents.empty() ? u"" : u", ") + FormatItemKey(parent);
      Failure =
          Common::Error(Code::ItemAnswerContradicted,
                        Common::Format(Msg::ChildOfAnotherParent, FormatItemKey(Parent),
                                       FormatItemKey(child.ID), child.DisplayedName, parents));
      return false;
    }
    if (Admitted < InMemory ? Seen.Add(fingerprint) : !Seen.Holds(fingerprint)) {
      if (Admitted < InMemory) {
        ++Admitted;
        return true;
      }
      try {
        Later.Push({fingerprint.Shard, fingerprint.Kept});
      } catch (const Common::Error& error) {
        Failure = NotKept(error);
        return false;
      }
      ++Admitted;
      return true;
    }
    Failure = Common::Error(
        Code::ItemAnswerContradicted,
        Common::Format(Msg::ChildAnsweredTwice, FormatItemKey(Parent), FormatItemKey(child.ID)));
    return false;
  }

  /// After the last child: the failure of a twin among those whose fingerprints wait.
  const Common::Error& Finish() {
    if (Failure || Later.Size() == 0)
      return Failure;
    // The fingerprints held as they came are of no more use, and let go of before Later reads.
    Seen.Clear();
    try {
      Later.Close();
      for (std::size_t number = InMemory + 1; const auto read = Later.Next(); ++number) {
        if (read->Twin) {
          Failure = Common::Error(
              Code::ItemAnswerContradicted,
              Common::Format(Msg::ChildAnsweredTwiceAt, FormatItemKey(Parent), number));
          break;
        }
      }
    } catch (const Common::Error& error) {
      Failure = error;
    }
    return Failure;
  }

  const Common::Error& GetFailure() const { return Failure; }

private:
  /// The file's failure, said as what it means for the children: where they could not be kept,
  /// and that those let through so far are not all. The file's own error names only a full disk.
  Common::Error NotKept(const Common::Error& failure) const {
    return Common::Error(
               failure.GetCode(),
               Common::Format(Msg::ChildrenNotKept, FormatItemKey(Parent),
                              Common::Utf8ToUtf16(FileSystem::GetUserRuntimeFolder()), Admitted))
        .SetNested(failure);
  }

  bool IsUnder(const Item& child) const {
    return child.Parents.empty() || Parent.GetItemType() == VirtualRootKey().GetItemType() ||
           std::ranges::any_of(child.Parents,
                               [&](const ItemKey& parent) { return IsSameItem(parent, Parent); });
  }

  const ItemKey Parent;
  Common::FingerprintSet Seen;
  std::size_t Admitted = 0;
  FileSystem::TwinSpool Later{WaitingInMemory};
  Common::Error Failure;
};

/// Hands over the children of an item as they come, each once (see OnceEach). A twin fails the
/// report and ends the deliveries; the children before it have been delivered.
class ChildrenJob final : public Async::OneStepJob, public Dml::WrappedReportReader {
public:
  ChildrenJob(ItemKey parent, ItemConsumer consumer)
    : Children(std::move(parent)), Consumer(std::move(consumer)) {}

private:
  void Consume(const Por::Unit& object) override {
    if (Stopped)
      return;
    TraceFailureOf([&] {
      Item child = Unit2Item(object);
      Stopped = !Children.Admit(child);
      if (!Stopped)
        Stopped = Consumer(std::move(child));
    });
  }

  Common::Error GetSuccessResult() override { return Children.Finish(); }

  OnceEach Children;
  const ItemConsumer Consumer;
  bool Stopped = false;
};

/// Opens the view for the job, which reads it, in the name of the operation at `entryPoint`.
template <class Job>
JobPtr OpenView(Dml::PostOffice& office, const Core::EntryPoint& entryPoint,
                const Dml::ViewSpec& view, const std::shared_ptr<Job>& job,
                ActionHandler& handler) {
  job->Start(
      [&](ActionHandler& reported) {
        return office.OpenStaticView(entryPoint, view, job->GetReader(), reported);
      },
      handler);
  return job;
}

}  // namespace

JobPtr TranslatingItemProvider::ReportProvidedTypes(ItemTypeProcessor processor,
                                                    ActionHandler& handler) const {
  const Dml::ViewSpec view = Compose(MakeItemTypeSpec(), nullptr);
  const auto job = std::make_shared<ReportProvidedTypesJob>(std::move(processor));
  job->Start(
      [&](ActionHandler& reported) {
        return Office.OpenStaticView(Core::EntryPoint::Here(), view, job->GetReader(), reported);
      },
      handler);
  return job;
}

JobPtr TranslatingItemProvider::ResolveItem(const ItemKey& key, const SharedUnit& context,
                                            ItemConsumer consumer, ActionHandler& handler) const {
  return OpenView(Office, Core::EntryPoint::Here(), Compose(ItemSpec(key), context),
                  std::make_shared<OneItemJob>(key, std::move(consumer)), handler);
}

JobPtr TranslatingItemProvider::ReportChildren(const ItemKey& parent, const SharedUnit& context,
                                               ItemConsumer consumer,
                                               ActionHandler& handler) const {
  return OpenView(Office, Core::EntryPoint::Here(), Compose(ChildrenSpec(parent), context),
                  std::make_shared<ChildrenJob>(parent, std::move(consumer)), handler);
}

Common::Error TranslatingItemProvider::ReadChildren(const ItemKey& parent,
                                                    const SharedUnit& context,
                                                    const ItemConsumer& consumer) const {
  // Each child waits for the next to be read before it is held to one key and handed over: the
  // place of its fingerprint, asked for on its arrival, is at hand by then, where in a folder of
  // a million files it would have been a wait for memory with every file.
  bool stopped = false;
  OnceEach children(parent);
  // Read in place, for a move of each item costs: the one that waits, and the one that comes. So
  // are the attributes of each, once its consumer has let go of them.
  std::array<Item, 2> items;
  std::array<std::shared_ptr<Por::Unit>, 2> attributes;
  std::size_t coming = 0;
  std::optional<Common::FingerprintSet::Fingerprint> waiting;
  // A twin, or a child of another parent, ends the view there: the rest is given up unread.
  const auto handOver = [&](Item& item, const Common::FingerprintSet::Fingerprint& fingerprint) {
    if (!children.Admit(item, fingerprint))
      throw children.GetFailure();
    stopped = consumer(std::move(item));
  };
  const Common::Error outcome =
      Office.ReadStaticView(Core::EntryPoint::Here(), Compose(ChildrenSpec(parent), context),
                            [&](const Por::Unit& object) {
                              if (stopped)
                                return;
                              // Unit2Item writes every field but the parents, which a row
                              // may leave out.
                              Item& item = items[coming];
                              item.Parents.clear();
                              bool read = false;
                              TraceFailureOf([&] {
                                Unit2Item(object, item, attributes[coming]);
                                read = true;
                              });
                              if (!read)
                                return;
                              const auto fingerprint = children.Expect(item);
                              if (waiting)
                                handOver(items[1 - coming], *waiting);
                              waiting = fingerprint;
                              coming = 1 - coming;
                            });
  // The child that waits is handed over, also before a failure of the rest of the view.
  if (waiting && !stopped && !children.GetFailure() && children.Admit(items[1 - coming], *waiting))
    consumer(std::move(items[1 - coming]));
  return children.Finish() ? children.GetFailure() : outcome;
}

JobPtr TranslatingItemProvider::FindChild(const ItemKey& parent, std::u16string_view pathElement,
                                          const SharedUnit& context, ItemConsumer consumer,
                                          ActionHandler& handler) const {
  return Report(ChildSpec(parent, pathElement), context, std::move(consumer), handler);
}

JobPtr TranslatingItemProvider::SubscribeOnItem(
    const ItemKey& key, const SharedUnit& context, ItemConsumer consumer,
    std::unique_ptr<ItemUpdateSubscription>& subscription, ActionHandler& handler) const {
  return SubscribeOnItems(Office, Core::EntryPoint::Here(), Compose(ItemSpec(key), context),
                          std::move(consumer), subscription, handler);
}

JobPtr TranslatingItemProvider::SubscribeOnChildren(
    const ItemKey& parent, const SharedUnit& context, ItemConsumer consumer,
    std::unique_ptr<ItemUpdateSubscription>& subscription, ActionHandler& handler) const {
  return SubscribeOnItems(Office, Core::EntryPoint::Here(), Compose(ChildrenSpec(parent), context),
                          std::move(consumer), subscription, handler);
}

Dml::ViewSpec TranslatingItemProvider::Compose(const Dml::ViewSpec& view,
                                               const SharedUnit& context) const {
  const Dml::ViewSpec scoped =
      WithBrowsingSession(Dml::WithOptions(view, context), BrowsingSession);
  return Dml::WithDefaultLimit(Dml::WithFullObjectNotifications(scoped), Dml::NoLimit);
}

JobPtr TranslatingItemProvider::Report(const Dml::ViewSpec& view, const SharedUnit& context,
                                       ItemConsumer consumer, ActionHandler& handler,
                                       const Core::EntryPoint& entryPoint) const {
  return Office.OpenStaticView(entryPoint, Compose(view, context),
                               std::make_shared<ItemReader>(std::move(consumer)), handler);
}

}  // namespace Gtob::Gxt
