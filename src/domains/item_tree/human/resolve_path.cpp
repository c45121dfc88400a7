/*
 * Follows a partly matched path down the tree, one level of children at a time. Each report of
 * children runs through Examine, which keeps the first child that answers and queues the
 * transparent ones. If a child was found, the job either delivers it, when the pattern is
 * complete, or descends and starts over with its children. If none was found, the queued
 * transparent items are reported in turn, and the job ends without an item once they are used up.
 */
#include "domains/item_tree/human/resolve_path.h"

#include <deque>
#include <optional>

#include "base/common/format.h"
#include "domains/item_tree/common/item_trail.h"
#include "domains/item_tree/items/resolution_properties.h"
#include "messages/item_hierarchy.h"
#include "remoting/async/method_composition.h"

namespace Gtob::Human {

namespace {

class ResolvePathJob final : public Async::BaseMethodComposition<ResolvePathJob> {
public:
  ResolvePathJob(Resolution& resolution, const TypeDescription& description, PendingMatch start)
    : BaseMethodComposition(&ResolvePathJob::ReportStartChildren),
      Search(resolution),
      Description(description),
      Pattern(std::move(start.Pattern)),
      Current(std::move(start.Key)) {}

  Async::WorkDescription Describe() const override {
    return Async::DescribeWork(
        Common::Format(Msg::ResolvingByAlternativePath, Description.Protocol, Search.Path.Shown()));
  }

private:
  Transition ReportStartChildren() {
    return {&ResolvePathJob::ReportChildren, &ResolvePathJob::OnChildrenReported};
  }

  Async::JobPtr ReportChildren(Async::ActionHandler& handler) {
    const auto examine = [this](Gxt::Item child) { return Examine(std::move(child)); };
    // Examine extends the trail in Current for transparent children, so Current must stay the same
    // until the report has ended.
    return Search.Tree.GetProvider().ReportChildren(Current.GetKey(), Search.Context, examine,
                                                    handler);
  }

  bool Examine(Gxt::Item child) {
    if (IsNegativeRouteType(child))
      return Candidate.has_value();
    if (Description.Rules.IsShadowLayerType(child.ID.GetItemType()))
      ShadowQueue.push_back(Current.To(child.ID));
    // Only one child per level may reach the pattern, because a match consumes an element. With
    // "a/b" left to match, the sibling "b" of a matched "a" would otherwise consume "b" as if it
    // stood below "a".
    if (!Candidate && Pattern.Match(child))
      Candidate = std::move(child);
    return Candidate.has_value();
  }

  Transition OnChildrenReported() {
    if (!Candidate)
      return ShadowQueue.empty() ? Transition() : &ResolvePathJob::ReportNextShadowChildren;
    if (!Pattern.IsComplete())
      return &ResolvePathJob::Descend;
    // This is the only delivery, after which the job ends. One partial match thus yields at most
    // one item, also when the search wants every one.
    Search.Deliver(std::move(*Candidate));
    return {};
  }

  /// The trail starts anew: a step that consumes an element cannot repeat for ever.
  Transition Descend() {
    // The exchange also empties Candidate. If it stayed set, Examine would refuse all children of
    // the next level.
    Current = Gxt::ItemTrail(std::exchange(Candidate, std::nullopt)->ID);
    // Transparent items left over from this level must not be searched for the next element.
    ShadowQueue.clear();
    return &ResolvePathJob::ReportStartChildren;
  }

  Transition ReportNextShadowChildren() {
    // The queue has an entry here, as both steps that lead to this one test for it.
    Current = std::move(ShadowQueue.front());
    ShadowQueue.pop_front();
    Current.ThrowIfCyclic();
    return {&ResolvePathJob::ReportChildren, &ResolvePathJob::OnShadowChildrenReported};
  }

  Transition OnShadowChildrenReported() {
    return ShadowQueue.empty() ? &ResolvePathJob::OnChildrenReported
                               : &ResolvePathJob::ReportNextShadowChildren;
  }

  Resolution& Search;
  const TypeDescription& Description;
  // Arrives with at least one element consumed and at least one left, so a name can no longer
  // match as the whole path.
  ItemResolvePattern Pattern;
  /// Whose children are being reported.
  Gxt::ItemTrail Current;
  std::deque<Gxt::ItemTrail> ShadowQueue;
  /// The first child that answered to the current element.
  std::optional<Gxt::Item> Candidate;
};

}  // namespace

Async::JobPtr ResolvePath(Resolution& resolution, const TypeDescription& description,
                          PendingMatch start, Async::ActionHandler& handler) {
  return Async::StartJob<ResolvePathJob>(handler, resolution, description, std::move(start));
}

}  // namespace Gtob::Human
