#pragma once

#include <algorithm>

#include "base/common/guid.h"

namespace CommandLine {

/// The groups that every management server has. The first is the root: a group made without a
/// parent goes under it.
inline constexpr Common::Guid BuiltInGroups[] = {
    Common::MakeGuid("00000000-0000-0000-0000-111111111111"),
    Common::MakeGuid("7c2057cc-8d32-40ca-9b83-4a8e73078f7f"),
    Common::MakeGuid("9d8cd6cc-812c-4719-920b-65182440b9f2"),
    Common::MakeGuid("295f9dba-0af5-48e9-969d-f7e944c9bb3f"),
    Common::MakeGuid("491063f0-def5-4187-8f41-30f668692ddb"),
    Common::MakeGuid("2AD66DA1-1554-45EC-BE7F-5E8E7BEBE2CA"),
};

inline constexpr Common::Guid RootGroup = BuiltInGroups[0];

inline bool IsBuiltInGroup(const Common::Guid& id) {
  return std::ranges::find(BuiltInGroups, id) != std::end(BuiltInGroups);
}

}  // namespace CommandLine
