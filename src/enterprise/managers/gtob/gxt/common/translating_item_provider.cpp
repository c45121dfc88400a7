#include "enterprise/managers/gtob/gxt/common/translating_item_provider.h"

#include "core/common/format.h"
#include "enterprise/common/async/one_step_job.h"
#include "enterprise/common/dml/errors.h"
#include "enterprise/managers/gtob/gxt/common/convert.h"
#include "enterprise/managers/gtob/gxt/common/item_reader.h"
#include "enterprise/managers/gtob/gxt/common/query_patterns.h"
#include "enterprise/managers/gtob/gxt/items/error_codes.h"
#include "enterprise/managers/gtob/gxt/items/provider_context.h"
#include "messages/item_hierarchy.h"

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

/// Hands over the items of a view that asks for one key, each held to that key: an item that is
/// another is no answer, and a service that gives it is not believed about the others. The first
/// such item fails the report and ends the deliveries; the items before it have been delivered.
class HeldItemsJob final : public Async::OneStepJob, public Dml::WrappedReportReader {
public:
  HeldItemsJob(ItemKey asked, ItemConsumer consumer)
    : Asked(std::move(asked)), Consumer(std::move(consumer)) {}

private:
  void Consume(const Por::Unit& object) override {
    if (Stopped)
      return;
    TraceFailureOf([&] {
      Item item = Unit2Item(object);
      if (!IsSameItem(item.ID, Asked)) {
        Failure = Common::Error(
            Code::ItemAnswerContradicted,
            Common::Format(Msg::ItemOfAnotherKey, FormatItemKey(Asked), FormatItemKey(item.ID)));
        Stopped = true;
        return;
      }
      Stopped = Consumer(std::move(item));
    });
  }

  Common::Error GetSuccessResult() override { return Failure; }

  const ItemKey Asked;
  const ItemConsumer Consumer;
  bool Stopped = false;
  Common::Error Failure;
};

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
  // The virtual root stands for an item of another key.
  if (key.GetItemType() == VirtualRootKey().GetItemType())
    return Report(ItemSpec(key), context, std::move(consumer), handler);
  const Dml::ViewSpec view = Compose(ItemSpec(key), context);
  const auto job = std::make_shared<HeldItemsJob>(key, std::move(consumer));
  job->Start(
      [&](ActionHandler& reported) {
        return Office.OpenStaticView(Core::EntryPoint::Here(), view, job->GetReader(), reported);
      },
      handler);
  return job;
}

JobPtr TranslatingItemProvider::ReportChildren(const ItemKey& parent, const SharedUnit& context,
                                               ItemConsumer consumer,
                                               ActionHandler& handler) const {
  return Report(ChildrenSpec(parent), context, std::move(consumer), handler);
}

Common::Error TranslatingItemProvider::ReadChildren(const ItemKey& parent,
                                                    const SharedUnit& context,
                                                    const ItemConsumer& consumer) const {
  bool stopped = false;
  return Office.ReadStaticView(Core::EntryPoint::Here(), Compose(ChildrenSpec(parent), context),
                               [&](const Por::Unit& object) {
                                 if (stopped)
                                   return;
                                 // Read in place, for a move of each item costs.
                                 Item item;
                                 bool read = false;
                                 TraceFailureOf([&] {
                                   Unit2Item(object, item);
                                   read = true;
                                 });
                                 if (read)
                                   stopped = consumer(std::move(item));
                               });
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
