#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "domains/disk_new_view/change_kinds.h"
#include "domains/disk_new_view/view_difference.h"

// What each kind of change may leave different in the view answered, beside the plan's lines of
// its own. A kind of change is held only once it declares its allowance here: the hold requires
// AllowanceOf for it, and does not compile without.

namespace DiskManagement {

struct Allowance {
  /// The word with which the change's lines of the plan begin (docs/wire.md).
  std::string_view PlanName;
  /// The objects that those lines may name, by their IDs in the view sent or in the view answered.
  std::set<std::uint32_t> PlanObjects;
  /// Whether a difference of the views is the change's.
  std::function<bool(const Difference&)> Allows;
};

Allowance AllowanceOf(const View& sent, const View& answered, const DiskCopy& change);
Allowance AllowanceOf(const View& sent, const View& answered, const SpaceDeletion& change);
Allowance AllowanceOf(const View& sent, const View& answered, const PartitionPlan& change);
Allowance AllowanceOf(const View& sent, const View& answered, const DiskConversion& change);
Allowance AllowanceOf(const View& sent, const View& answered, const SourceSetting& change);
Allowance AllowanceOf(const View& sent, const View& answered, Setting change);
Allowance AllowanceOf(const View& sent, const View& answered, const RecoverySetting& change);
Allowance AllowanceOf(const View& sent, const View& answered, const DiskAutomapping& change);
Allowance AllowanceOf(const View& sent, const View& answered, const VolumeAutomapping& change);

template <typename Change>
concept HasAllowance = requires(const View& view, const Change& change) {
  { AllowanceOf(view, view, change) } -> std::same_as<Allowance>;
};

/// Throws Code::NewViewContradicted, naming the change as `asked`, where the view answered differs
/// from the view sent in anything that the allowance does not allow: an item or a field, named
/// with what was sent and what was answered, or the plan, which must be the plan sent followed by
/// lines of the change that name only its objects.
void RequireOnlyAllowed(const View& sent, const View& answered, const std::u16string& asked,
                        const Allowance& allowance);

}  // namespace DiskManagement
