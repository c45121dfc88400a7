#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A line that a change adds to a view's plan, in the form of docs/wire.md: the change's name,
// then words parted by blanks. A word that is a number, either side of "<a>-><b>", and the value
// of "target=", "source=" and "result=" name objects by their IDs; any other word is a parameter
// of the change.

namespace DiskManagement {

/// The first word.
std::string_view ChangeNamedBy(std::string_view line);

/// The IDs of the objects that the words after the first name, in their order.
std::vector<std::uint32_t> ObjectsNamedBy(std::string_view line);

}  // namespace DiskManagement
