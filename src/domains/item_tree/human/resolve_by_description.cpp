/*
 * Resolves a protocol word and a path by running a series of attempts, one after the other, as
 * steps of a single job. The job first settles the list of attempts, either expert types or sets
 * of rules, and then returns to TryNext after each attempt until the search is done or the list is
 * used up. The attempts share the job's Resolution by reference, so an item that one of them
 * delivers is what keeps the next from starting.
 */
#include "domains/item_tree/human/resolve_by_description.h"

#include "domains/item_tree/common/job_result.h"
#include "domains/item_tree/human/resolve_expert.h"
#include "domains/item_tree/human/resolve_initiating.h"
#include "domains/item_tree/items/resolution_properties.h"
#include "remoting/async/method_composition.h"

namespace Gtob::Human {

using Async::ActionHandler;
using Async::JobPtr;

namespace {

constexpr std::u16string_view RootProtocol = u"root";

// Without a fixed root in the context, paths start below the tree's own root and displayed names
// count by default. With one, they do not, unless the context says otherwise.
TypeResolveRules MakeRootRules(const Gxt::Hierarchy& tree, const Por::SharedUnit& context) {
  const std::optional<Gxt::ItemKey> fixedRoot = ReadFixedHumanRoot(context);
  return TypeResolveRules::ForFixedRoot(fixedRoot.value_or(tree.GetRootKey()), context,
                                        {.MatchByDisplayName = !fixedRoot});
}

class ResolveItemByDescriptionJob final
  : public Async::BaseMethodComposition<ResolveItemByDescriptionJob> {
  using Self = ResolveItemByDescriptionJob;

public:
  ResolveItemByDescriptionJob(std::u16string protocol, Resolution resolution)
    : BaseMethodComposition(&Self::ChooseAttempts),
      Protocol(std::move(protocol)),
      Search(std::move(resolution)) {}

private:
  Transition ChooseAttempts() {
    // "root" is tested before the types are asked, so it keeps this meaning even if a type answers
    // to the same word. Candidates are made from types only when no expert was found.
    if (Protocol == RootProtocol)
      Candidates = {{Protocol, MakeRootRules(Search.Tree, Search.Context)}};
    else if (Experts = FindExperts(Protocol, Search.Tree); Experts.empty())
      Candidates = MakeTypeDescriptions(Protocol, Search.Tree);
    return &Self::TryNext;
  }

  Transition TryNext() {
    if (Search.IsDone())
      return {};
    if (Next < Experts.size())
      return {&Self::RunExpertStep, &Self::TryNext};
    if (Next < Candidates.size())
      return {&Self::RunCandidateStep, &Self::TryNext};
    return {};
  }

  JobPtr RunExpertStep(ActionHandler& handler) {
    // Next moves on as the attempt starts, so that TryNext finds the following one when it is
    // called again.
    return ResolveThroughExpert(Search, Experts[Next++], handler);
  }

  JobPtr RunCandidateStep(ActionHandler& handler) {
    // The attempt keeps references to Search and to this entry of Candidates. The list must
    // therefore not change once ChooseAttempts has filled it.
    return MakeResolveInitiatingJob(Search, Candidates[Next++], handler);
  }

  const std::u16string Protocol;
  Resolution Search;
  /// At most one of the two lists has entries.
  std::vector<std::string> Experts;
  std::vector<TypeDescription> Candidates;
  // One index serves both lists, because only one of them can have entries.
  std::size_t Next = 0;
};

}  // namespace

JobPtr StartResolveItemByDescription(const Gxt::Hierarchy& hierarchy,
                                     const ItemDescription& description,
                                     const Por::SharedUnit& context, Gxt::ItemConsumer consumer,
                                     ActionHandler& handler, Matches matches) {
  return Async::StartJob<ResolveItemByDescriptionJob>(
      handler, description.Protocol,
      Resolution{hierarchy, description.Path, context, std::move(consumer),
                 matches == Matches::Every});
}

Common::Error ResolveItemByDescription(const Gxt::Hierarchy& hierarchy,
                                       const ItemDescription& description,
                                       const Por::SharedUnit& context,
                                       const Gxt::ItemConsumer& consumer, Matches matches) {
  return Gxt::RunToEnd([&](ActionHandler& handler) {
    // The consumer is passed by reference instead of being copied, which holds because this call
    // does not return before the job has ended.
    return StartResolveItemByDescription(hierarchy, description, context, std::cref(consumer),
                                         handler, matches);
  });
}

}  // namespace Gtob::Human
