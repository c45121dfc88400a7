#include "domains/disk_new_view/change_refusal.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/common/format.h"
#include "domains/disk_new_view/disks_kept.h"
#include "domains/disk_new_view/plan_refusal.h"
#include "domains/disk_new_view/refusal_telling.h"
#include "domains/disk_new_view/refuse.h"
#include "domains/disk_new_view/view_difference.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {

using Common::Format;

using namespace Detail;

void RequireExpected(const View* sentView, const View* answeredView, const Expectation& expected,
                     const std::u16string& impossible) {
  // A view that cannot exist is told as such first, as it was before the disks are compared.
  if (impossible.empty() || !answeredView || !answeredView->Target)
    RequireDisksKept(sentView, answeredView, expected.Asked);
  static const View None;
  const View& sent = sentView ? *sentView : None;
  const View& answered = *answeredView;
  const auto refusal = [&](const ViewDifference& difference, const Difference& first) {
    return Refusal(sent, *expected.Implied, answered,
                   CompareItemOfViews(sent, *expected.Implied, first.Item.Name), difference, first);
  };
  // A bound of the service's choices broken tells the item better than a difference from a view
  // that the answer's own faults left unsettled.
  if (!impossible.empty() && !expected.Broken.empty())
    Refuse(expected.Asked, Format(Msg::NewViewCannotBe, expected.Broken, impossible));
  if (!impossible.empty()) {
    const ViewDifference difference = CompareViews(*expected.Implied, answered);
    const auto first = std::ranges::min_element(difference.Items, {}, Telling);
    Refuse(expected.Asked,
           first == difference.Items.end()
               ? impossible
               : Format(Msg::NewViewCannotBe, refusal(difference, *first), impossible));
  }
  const bool unplanned = answered.Script == sent.Script;
  if (!expected.Lines.empty() && unplanned && !expected.PlanOptional)
    Refuse(expected.Asked, Format(Msg::NewViewNothingPlanned) +
                               Format(Msg::NewViewPlanLineImplied, Quoted(&expected.Lines.front()),
                                      std::u16string()));
  if (!expected.Broken.empty()) {
    for (const Side side : {Side::Target, Side::Source}) {
      const bool target = side == Side::Target;
      if (std::optional<std::u16string> taken =
              StridTakenOver(target ? sent.Target.get() : sent.Source.get(),
                             target ? answered.Target.get() : answered.Source.get(), side))
        Refuse(expected.Asked, *taken);
    }
    Refuse(expected.Asked, expected.Broken);
  }
  const ViewDifference difference = CompareViews(*expected.Implied, answered);
  const auto first = std::ranges::min_element(difference.Items, {}, Telling);
  // What the change implies of the view sent is told of the item refused alone.
  if (first != difference.Items.end())
    Refuse(expected.Asked, refusal(difference, *first));
  if (!(expected.PlanOptional && unplanned && CompareViews(sent, *expected.Implied).Items.empty()))
    RequirePlan(sent, answered, expected);
}

}  // namespace DiskManagement
