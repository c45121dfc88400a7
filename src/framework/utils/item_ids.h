#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/common/guid.h"

// How two ids of one kind compare, wherever a command takes them: the check of a list that names
// one item twice and the lookup of the item read them alike, so that what the one takes for one
// backup the other finds.

namespace CommandLine {

/// What tells ids apart: a GUID is one id in either letter case, with or without braces, and is
/// given as its upper-case text; any other text is an id as it stands.
std::u16string ItemIdKey(std::u16string_view id);

/// The GUID that an id is, in whichever of those forms, read without a copy of its text; nothing
/// for an id that is no GUID.
std::optional<Common::Guid> ItemGuidOf(std::u16string_view id);

/// The same for an id that must be a GUID, such as that of a filter of GUIDs. Throws
/// Code::InvalidGuid for any other text.
std::u16string ItemGuidKey(std::u16string_view id);

/// The GUID of such an id, refused as ItemGuidKey refuses it.
Common::Guid ItemGuid(std::u16string_view id);

/// Whether the two are one id. An empty id is no id, and names nothing.
bool IsSameItemId(std::u16string_view one, std::u16string_view other);

}  // namespace CommandLine
