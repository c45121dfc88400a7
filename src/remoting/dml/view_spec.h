// Saying what a view is to hold. A ViewSpec is a pattern, which selects the items (see
// por/constraints.h), and a composite of options, which may be null. The service interprets both.
//
//   ViewSpec tapes = MakeViewSpec(pattern);
//   tapes = WithAscendingSort(tapes, Por::Composite{{"DisplayName", u""}});
//
// The With... functions leave their argument alone and share its pattern. They throw when its
// options are no composite.

#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "base/common/error_location.h"
#include "data/por/unit.h"
#include "types/dml_view.h"

namespace Core {
/// The place in our source that opens a view, for the service's log: EntryPoint::Here().
using EntryPoint = Common::ErrorLocation;
}  // namespace Core

namespace Dml {

namespace Option {
inline constexpr Por::Name EntryPoint = "EntryPoint";
inline constexpr Por::Name FullObjectNotifications = "FullObjectNotifications";
inline constexpr Por::Name Limit = "LimitOptions";
inline constexpr Por::Name Sorting = "SortingOptions";
}  // namespace Option

/// Marks a sort key. The blank is part of the name.
inline constexpr Por::Name AscendingTrait = "Ascending ";

/// A view that sets no limit is cut after this many items, without notice.
inline constexpr std::uint32_t DefaultLimit = 2000;
inline constexpr std::uint32_t NoLimit = std::numeric_limits<std::uint32_t>::max();

/// Without options.
ViewSpec MakeViewSpec(Por::Unit pattern);
/// Every item of the type, without options.
ViewSpec MakeTypeViewSpec(std::u16string_view typeName);

/// Replaces all the options; null leaves none.
ViewSpec WithOptions(const ViewSpec& spec, Por::SharedUnit options);
/// Adds or replaces one option.
ViewSpec WithOption(const ViewSpec& spec, Por::Name name, Por::Unit value);
/// Changes are to come as whole items.
ViewSpec WithFullObjectNotifications(const ViewSpec& spec);
/// Sets the limit, unless `spec` has one.
ViewSpec WithDefaultLimit(const ViewSpec& spec, std::uint32_t limit);

/// Adds a sort key after those that are there. A key leads to one field through composites of one
/// property each, and the value at its end is a placeholder. One that ends in an array or in any
/// other composite is ignored.
ViewSpec WithAscendingSort(const ViewSpec& spec, Por::Unit key);

// On a composite of options.

bool HasLimitOptions(const Por::Unit& options);
void SetLimitOptions(Por::Unit& options, std::uint32_t limit);
void SetEntryPoint(Por::Unit& options, const Core::EntryPoint& entryPoint);

}  // namespace Dml
