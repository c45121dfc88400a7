// What the fields of a ViewUpdate mean; see "Views" in docs/wire.md.

#pragma once

#include <cstdint>
#include <vector>

#include "data/por/unit.h"
#include "types/dml_view.h"

namespace Dml {

using Snapshot = std::vector<Por::SharedUnit>;
using ViewUpdates = std::vector<ViewManagement::ViewUpdate>;

namespace UpdateType {
inline constexpr std::uint32_t Added = 0;
inline constexpr std::uint32_t Changed = 1;
inline constexpr std::uint32_t Removed = 2;
/// This and every greater type is no change of an item.
inline constexpr std::uint32_t None = 3;
}  // namespace UpdateType

/// The traits of an update's key within a subscription.
namespace ChannelTrait {
inline constexpr Por::Name Id = "ChannelID";
inline constexpr Por::Name Creation = "ChannelCreation";
inline constexpr Por::Name Removal = "ChannelRemoval";
inline constexpr Por::Name Error = "ChannelError";
}  // namespace ChannelTrait

}  // namespace Dml
