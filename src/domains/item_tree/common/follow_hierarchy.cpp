#include "domains/item_tree/common/follow_hierarchy.h"

#include <atomic>
#include <vector>

#include "base/common/format.h"
#include "domains/item_tree/common/item_trail.h"
#include "domains/item_tree/items/error_codes.h"
#include "messages/item_hierarchy.h"
#include "remoting/async/error.h"
#include "remoting/async/method_composition.h"
#include "remoting/async/one_step_job.h"

namespace Gtob::Gxt {

using Async::ActionHandler;
using Async::JobPtr;
using Common::Error;

namespace {

/// Keeps the failure of its action from the job that runs it, unless that job was canceled, or the
/// service contradicted itself: then it is believed about no other item, and the walk ends. Both
/// are looked for along the chain of the failure, for one that has come before the request has
/// returned comes wrapped in the description of the job that asked.
class TolerantJob final : public Async::OneStepJob {
public:
  explicit TolerantJob(Error& firstFailure) : FirstFailure(firstFailure) {}

private:
  Error ProcessResult(const Error& result) override {
    if (Async::IsCanceled(result) || result.Find(Code::ItemAnswerContradicted))
      return result;
    if (!FirstFailure)
      FirstFailure = result;
    return {};
  }

  Error& FirstFailure;
};

/// One job does the whole walk, from a list, so neither the width of a tree nor its depth nests
/// jobs.
class FollowHierarchyJob final : public Async::BaseMethodComposition<FollowHierarchyJob> {
public:
  FollowHierarchyJob(const Hierarchy& hierarchy, const ItemKey& start, Por::SharedUnit context,
                     HierarchyRouter router)
    : BaseMethodComposition(&FollowHierarchyJob::Begin),
      Provider(hierarchy.GetProvider()),
      Context(std::move(context)),
      Router(std::move(router)),
      Current(start),
      StartsAtRoot(IsSameItem(start, hierarchy.GetRootKey())) {}

  Async::WorkDescription Describe() const override {
    return Async::DescribeWork(Messages::GetText(StartReceived ? Msg::FollowingHierarchy
                                                               : Msg::StartingToFollowHierarchy));
  }

private:
  Transition Begin() {
    return {&FollowHierarchyJob::ResolveStart, &FollowHierarchyJob::ProcessOtherItems};
  }

  JobPtr ResolveStart(ActionHandler& handler) {
    const auto routeFirst = [this](Item item) {
      if (Router(std::move(item)) == RouteDecision::Descend)
        Pending.push_back(Current);
      StartReceived = true;
      return true;
    };
    return Provider.ResolveItem(Current.GetKey(), Context, routeFirst, handler);
  }

  Transition ProcessOtherItems() {
    if (!StartReceived)
      return Error(Code::ItemNotResolved, Msg::ItemNotResolved).SetNested(StartMissing());
    return &FollowHierarchyJob::EnterNext;
  }

  /// The root is the one that the service itself gave: that it has no such item contradicts it.
  Error StartMissing() const {
    const std::u16string start = FormatItemKey(Current.GetKey());
    if (StartsAtRoot)
      return Error(Code::ItemAnswerContradicted, Common::Format(Msg::RootOfNoItem, start));
    return Error(Code::ItemNotResolved, Common::Format(Msg::NoItemOfKey, start));
  }

  Transition EnterNext() {
    Pending.insert(Pending.end(), ChildrenToEnter.rbegin(), ChildrenToEnter.rend());
    ChildrenToEnter.clear();
    if (Stopped || Pending.empty())
      return FirstFailure;

    Current = std::move(Pending.back());
    Pending.pop_back();
    Current.ThrowIfCyclic();
    return {&FollowHierarchyJob::ReportChildren, &FollowHierarchyJob::EnterNext};
  }

  JobPtr ReportChildren(ActionHandler& handler) {
    const auto route = [this](Item child) { return RouteChild(std::move(child)); };
    const auto job = std::make_shared<TolerantJob>(FirstFailure);
    job->Start(
        [&](ActionHandler& reported) {
          return Provider.ReportChildren(Current.GetKey(), Context, route, reported);
        },
        handler);
    return job;
  }

  bool RouteChild(Item child) {
    ItemKey key = child.ID;
    const RouteDecision decision = Router(std::move(child));
    if (decision == RouteDecision::Descend)
      ChildrenToEnter.push_back(Current.To(std::move(key)));
    Stopped = decision == RouteDecision::Stop;
    return Stopped;
  }

  const TranslatingItemProvider& Provider;
  const Por::SharedUnit Context;
  const HierarchyRouter Router;

  ItemTrail Current;
  const bool StartsAtRoot;
  std::vector<ItemTrail> ChildrenToEnter;
  /// The next one is the last.
  std::vector<ItemTrail> Pending;
  /// Describe reads it on any thread.
  std::atomic<bool> StartReceived = false;
  bool Stopped = false;
  Error FirstFailure;
};

}  // namespace

JobPtr FollowHierarchy(const Hierarchy& hierarchy, const ItemKey& start,
                       const Por::SharedUnit& context, HierarchyRouter router,
                       ActionHandler& handler) {
  return Async::StartJob<FollowHierarchyJob>(handler, hierarchy, start, context, std::move(router));
}

}  // namespace Gtob::Gxt
