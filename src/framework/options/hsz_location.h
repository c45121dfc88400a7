#pragma once

#include <string_view>

#include "files/uri/uri.h"

namespace CommandLine {

/// The location of a machine's secure zone: "velt:/hsz".
Common::Uri MakeHszLocationUri();

/// Whether the text is that location, with or without its slash, in exactly this letter case.
bool IsHszLocation(std::u16string_view location);

}  // namespace CommandLine
