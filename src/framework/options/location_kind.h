#pragma once

#include <string_view>

#include "types/location.h"

namespace LocationManagement {

/// The kind of location that a URI or a path names; letter case counts. A URI in one of the
/// product's own schemes may be of an unknown kind, while any other is taken for a local folder:
/// the caller, which knows how the text is shown, traces that. Throws for a text that does not
/// parse.
LocationKind AnalyzeScheme(std::u16string_view location);

}  // namespace LocationManagement
