/*
 * Finds where a typed path starts and passes each partial match on to be followed further down.
 * Perform checks the input and fills the queues, and ChooseNext then takes one entry per step:
 * root types first, then keys whose children are wanted, and partial matches last. The items found
 * by the first two kinds of step go through Examine, which can add keys and partial matches but no
 * root types. An item that answers to the whole path by itself is therefore delivered before any
 * partial match is followed.
 */
#include "domains/item_tree/human/resolve_initiating.h"

#include <deque>
#include <optional>

#include "base/common/format.h"
#include "domains/item_tree/common/item_trail.h"
#include "domains/item_tree/common/items_by_type.h"
#include "domains/item_tree/human/resolve_path.h"
#include "domains/item_tree/items/error_codes.h"
#include "domains/item_tree/items/resolution_properties.h"
#include "messages/item_hierarchy.h"
#include "remoting/async/method_composition.h"

namespace Gtob::Human {

using Async::ActionHandler;
using Async::JobPtr;
using Common::Error;

namespace {

template <class T>
T TakeFirst(std::deque<T>& queue) {
  // The queue must not be empty. ChooseNext tests each queue before it chooses the step that takes
  // from it.
  T first = std::move(queue.front());
  queue.pop_front();
  return first;
}

class ResolveInitiatingJob final : public Async::BaseMethodComposition<ResolveInitiatingJob> {
public:
  ResolveInitiatingJob(Resolution& resolution, const TypeDescription& description)
    : BaseMethodComposition(&ResolveInitiatingJob::Perform),
      Search(resolution),
      Description(description),
      FreshPattern(resolution.Path.Typed(), description.Rules.Options) {}

private:
  Transition Perform() {
    const TypeResolveRules& rules = Description.Rules;
    if (rules.ResolveRoots.empty() && rules.FixedResolveRoots.empty()) {
      return Error(Gxt::Code::NoResolveRules,
                   Common::Format(Msg::NoResolveRules, Description.Protocol));
    }
    // A pattern without elements matches nothing, so without this test an empty path would end as
    // a search that succeeded and found no item.
    if (Search.Path.Typed().empty()) {
      return Error(
          Gxt::Code::ItemNotResolved,
          Common::Format(Msg::AlternativePathInvalid, Description.Protocol, Search.Path.Shown()));
    }
    TypeQueue.assign(rules.ResolveRoots.begin(), rules.ResolveRoots.end());
    for (const Gxt::ItemKey& root : rules.FixedResolveRoots)
      KeyQueue.emplace_back(root);
    return &ResolveInitiatingJob::ChooseNext;
  }

  Transition ChooseNext() {
    if (!TypeQueue.empty())
      return {&ResolveInitiatingJob::FindNextRootType, &ResolveInitiatingJob::ChooseNext};
    if (!KeyQueue.empty())
      return {&ResolveInitiatingJob::ReportNextFixedRoot, &ResolveInitiatingJob::ChooseNext};
    // Each partial match gets a job of its own. If that one delivers nothing, the next is tried.
    // With Every set, all of them are followed.
    if (!Search.IsDone() && !PendingQueue.empty())
      return {&ResolveInitiatingJob::ResolveNextPending, &ResolveInitiatingJob::ChooseNext};
    return {};
  }

  JobPtr FindNextRootType(ActionHandler& handler) {
    return Gxt::FindItemsByType(Search.Tree, TakeFirst(TypeQueue), Search.Context, Examiner(),
                                handler);
  }

  JobPtr ReportNextFixedRoot(ActionHandler& handler) {
    Parent = TakeFirst(KeyQueue);
    // Transparent items can contain one another. Examine would then queue their keys without end,
    // so the trail is checked before its children are asked for.
    Parent->ThrowIfCyclic();
    const std::string projection = Gxt::GetProjectionTag(Search.Tree.GetRootKey()).value_or("");
    // Only the key in the request gets the projection tag of the tree's root. Parent stays as it
    // is, and the trails of transparent children are built from it.
    return Search.Tree.GetProvider().ReportChildren(
        Gxt::WithProjectionTag(Parent->GetKey(), projection), Search.Context, Examiner(), handler);
  }

  JobPtr ResolveNextPending(ActionHandler& handler) {
    return ResolvePath(Search, Description, TakeFirst(PendingQueue), handler);
  }

  Gxt::ItemConsumer Examiner() {
    return [this](Gxt::Item candidate) {
      if (!IsNegativeRouteType(candidate))
        Examine(std::move(candidate));
      return Search.IsDone();
    };
  }

  void Examine(Gxt::Item candidate) {
    // Comes before the match, since the children of a transparent item count even if the item
    // itself does not answer. It also has to read the ID before the candidate is moved away.
    if (Description.Rules.IsShadowLayerType(candidate.ID.GetItemType()))
      KeyQueue.push_back(Parent ? Parent->To(candidate.ID) : Gxt::ItemTrail(candidate.ID));

    // Match consumes elements, so each candidate starts with a copy of the untouched pattern. For
    // the path "vm1/etc", an item "vm1" leaves its copy at 1 of 2 elements and becomes pending.
    // For the path "vm1" it is delivered at once.
    ItemResolvePattern pattern = FreshPattern;
    if (!pattern.Match(candidate))
      return;
    if (pattern.IsComplete())
      Search.Deliver(std::move(candidate));
    else
      PendingQueue.push_back({std::move(candidate.ID), std::move(pattern)});
  }

  Resolution& Search;
  const TypeDescription& Description;
  const ItemResolvePattern FreshPattern;

  std::deque<std::string> TypeQueue;
  std::deque<Gxt::ItemTrail> KeyQueue;
  std::deque<PendingMatch> PendingQueue;
  /// Whose children are being reported; none while the root types are searched.
  std::optional<Gxt::ItemTrail> Parent;
};

}  // namespace

JobPtr MakeResolveInitiatingJob(Resolution& resolution, const TypeDescription& description,
                                ActionHandler& handler) {
  return Async::StartJob<ResolveInitiatingJob>(handler, resolution, description);
}

}  // namespace Gtob::Human
