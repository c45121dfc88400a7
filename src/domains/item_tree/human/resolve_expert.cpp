#include "domains/item_tree/human/resolve_expert.h"

#include <optional>

#include "base/common/format.h"
#include "domains/item_tree/common/job_result.h"
#include "domains/item_tree/human/patterns.h"
#include "domains/item_tree/items/error_codes.h"
#include "domains/item_tree/items/provider_context.h"
#include "domains/item_tree/items/resolution_properties.h"
#include "messages/item_hierarchy.h"
#include "remoting/async/one_step_job.h"

namespace Gtob::Human {

using Common::Error;

namespace {

Por::SharedUnit InProjectionOfRoot(const Por::SharedUnit& context, const Gxt::Hierarchy& tree) {
  const std::optional<std::string> projection = Gxt::GetProjectionTag(tree.GetRootKey());
  if (!projection)
    return context;
  return Gxt::Query::Patterns::WithTreeProjection({.Options = context}, *projection).Options;
}

class ExpertBasedResolveJob final : public Async::OneStepJob {
public:
  ExpertBasedResolveJob(Resolution& resolution, std::string_view expert)
    : Search(resolution), Key(resolution.Path.Typed(), expert) {}

  void Start(Async::ActionHandler& handler) {
    OneStepJob::Start([this](Async::ActionHandler& resolved) { return ResolveStep(resolved); },
                      handler);
  }

  Async::WorkDescription Describe() const override {
    return Async::DescribeWork(Common::Format(Msg::ResolvingItemByPath, Search.Path.Shown()));
  }

private:
  Async::JobPtr ResolveStep(Async::ActionHandler& handler) {
    const auto keep = [this](Gxt::Item item) {
      FoundItem = std::move(item);
      return true;
    };
    return Search.Tree.GetProvider().ResolveItem(
        Key, InProjectionOfRoot(Search.Context, Search.Tree), keep, handler);
  }

  Error ProcessResult(const Error& result) override {
    // An item of another key is no failure to resolve: it is passed on as the provider says it,
    // also when it comes wrapped in the description of the job that asked, as one that has come
    // before the request has returned does.
    if (const Error contradiction = result.Find(Gxt::Code::ItemAnswerContradicted))
      return contradiction;
    if (result) {
      // The key asked is told with the path as the line shows it.
      const Gxt::ItemKey shownKey(Search.Path.Shown().GetText(), Key.GetItemType());
      return Error(Gxt::Code::ItemNotResolved,
                   Common::Format(Msg::ExpertDidNotResolve, Gxt::FormatItemKey(shownKey)))
          .SetNested(Gxt::GetCause(result));
    }
    if (FoundItem)
      Search.Deliver(std::move(*FoundItem));
    return {};
  }

  Resolution& Search;
  const Gxt::ItemKey Key;
  std::optional<Gxt::Item> FoundItem;
};

}  // namespace

std::vector<std::string> FindExperts(std::u16string_view protocol,
                                     const Gxt::Hierarchy& hierarchy) {
  std::vector<std::string> experts;
  hierarchy.ForEachItemType([&](const Gxt::ItemType& type) {
    if (AnswersTo(type, protocol) && IsResolveExpert(type))
      experts.push_back(type.ID);
    return false;
  });
  return experts;
}

Async::JobPtr ResolveThroughExpert(Resolution& resolution, std::string_view expert,
                                   Async::ActionHandler& handler) {
  return Async::StartJob<ExpertBasedResolveJob>(handler, resolution, expert);
}

}  // namespace Gtob::Human
