// Tells which kind of backup destination a location names.
#pragma once

#include <optional>
#include <string_view>

#include "files/uri/uri_parts.h"

namespace Common {

/// Empty when the text, which must not be empty, does not parse.
std::optional<UriParts> SplitUri(std::u16string_view location);

/// The path of a "velt" location, and the scheme of any other. A view into `parts`.
std::u16string_view GetLocationKind(const UriParts& parts);

bool IsHszKind(const UriParts& parts);
bool IsTapeKind(const UriParts& parts);

// These never fail: a text that is empty or does not parse is of no kind. Paths are compared as
// written, in their case.

/// Also true for an "hvfs:/local" location whose query is a secure-zone location, 16 deep.
bool IsSecureZoneLocation(std::u16string_view location);
bool IsTapeLocation(std::u16string_view location);
bool IsRemovableLocation(std::u16string_view location);
bool IsOnlineLocation(std::u16string_view location);

}  // namespace Common
