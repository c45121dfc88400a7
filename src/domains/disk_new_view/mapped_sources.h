#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/disk.h"

// The sources of a mapping by the disk manager itself, as the places of its checkpoints name
// them. The request names each source by its number in the view sent, and a change may number the
// source's groups and spaces anew: so the plan's arrows, and the source that a volume mapped is
// held to, follow the number sent in each place, never a number that the answer gives, and a
// context that answers another source than the one of its place is refused.

namespace DiskManagement::Detail {

struct PlacedSources {
  /// The number of the source sent in the place of each checkpoint of each list answered, in
  /// order; none past the places sent, or where what was sent there names nothing.
  std::vector<std::optional<std::uint32_t>> Places[2];
  /// Which context answers another source than the one of its place, if one does.
  std::u16string Broken;
};

/// Gives each checkpoint of `lists` (one or two lists, named `names` as the request names them)
/// the place of a source sent, as the request does: each source in order to the next checkpoint of
/// either list whose contexts answer its number, else to the next whose contexts answer none.
/// A source sent by its strid alone is the one of that strid in the view sent's source. Where the
/// next checkpoint of each list answers another source, `Broken` names its first context so
/// answered, the `SourceSpaceId` that it answers and the number sent in that place.
PlacedSources PlaceSources(const View& sent, const std::list<Object>& sources,
                           const std::vector<const std::vector<Checkpoint>*>& lists,
                           const std::vector<const char*>& names);

}  // namespace DiskManagement::Detail
