#include "domains/item_tree/common/items_by_type.h"

#include <set>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"
#include "domains/item_tree/common/follow_hierarchy.h"
#include "domains/item_tree/common/job_result.h"
#include "domains/item_tree/items/error_codes.h"
#include "messages/item_hierarchy.h"
#include "remoting/async/one_step_job.h"

namespace Gtob::Gxt {

using Common::Error;

namespace {

Error TypeNotFound(std::string_view type,
                   Common::ErrorLocation location = Common::ErrorLocation::Here()) {
  return Error(Code::ItemTypeNotFound,
               Common::Format(Msg::ItemTypeNotFound, Common::Utf8ToUtf16(type)), location);
}

/// The types that can lie above an item of `target`, without `target` itself.
std::set<std::string> CollectParentTypes(const Hierarchy& hierarchy, const ItemType& target) {
  std::set<std::string> ancestors;
  std::vector<const ItemType*> unexpanded{&target};
  while (!unexpanded.empty()) {
    const ItemType& type = *unexpanded.back();
    unexpanded.pop_back();
    for (const std::string& name : type.ParentTypes) {
      const ItemType* parent = hierarchy.FindType(name);
      if (!parent)
        Common::TraceError(Common::TraceLevel::Warning, TypeNotFound(name));
      else if (parent != &target && ancestors.insert(name).second)
        unexpanded.push_back(parent);
    }
  }
  return ancestors;
}

class FindItemsByTypeJob final : public Async::OneStepJob {
public:
  FindItemsByTypeJob(const Hierarchy& hierarchy, const ItemType& target, Por::SharedUnit context,
                     ItemConsumer consumer)
    : Tree(hierarchy),
      Target(target),
      Context(std::move(context)),
      Consumer(std::move(consumer)),
      Ancestors(CollectParentTypes(hierarchy, target)) {}

  void Start(Async::ActionHandler& handler) {
    const auto route = [this](Item item) { return Route(std::move(item)); };
    OneStepJob::Start(
        [&](Async::ActionHandler& walked) {
          return FollowHierarchy(Tree, Tree.GetRootKey(), Context, route, walked);
        },
        handler);
  }

  Async::WorkDescription Describe() const override {
    return Async::DescribeWork(Messages::GetText(Msg::SearchingItemsByType));
  }

private:
  RouteDecision Route(Item item) const {
    if (item.ID.GetItemType() != Target.ID)
      return DescendIf(Ancestors.contains(item.ID.GetItemType()));
    if (Consumer(std::move(item)))
      return RouteDecision::Stop;
    return DescendIf(Target.HasParentType(Target.ID));
  }

  static RouteDecision DescendIf(bool promising) {
    return promising ? RouteDecision::Descend : RouteDecision::Skip;
  }

  const Hierarchy& Tree;
  const ItemType& Target;
  const Por::SharedUnit Context;
  const ItemConsumer Consumer;
  const std::set<std::string> Ancestors;
};

}  // namespace

Async::JobPtr FindItemsByType(const Hierarchy& hierarchy, std::string_view type,
                              const Por::SharedUnit& context, ItemConsumer consumer,
                              Async::ActionHandler& handler) {
  const ItemType* target = hierarchy.FindType(type);
  if (!target)
    throw TypeNotFound(type);
  return Async::StartJob<FindItemsByTypeJob>(handler, hierarchy, *target, context,
                                             std::move(consumer));
}

Error FindItemsByTypeSync(const Hierarchy& hierarchy, std::string_view type,
                          const Por::SharedUnit& context, const ItemConsumer& consumer) {
  return RunToEnd([&](Async::ActionHandler& handler) {
    return FindItemsByType(hierarchy, type, context, std::cref(consumer), handler);
  });
}

}  // namespace Gtob::Gxt
