#pragma once

#include <string>

#include "command_shared/sal/slice_info.h"

namespace CommandLine {

/// The word that listings show and filters take. Throws Code::InvalidArgument for a number that is
/// no kind.
std::u16string SliceKindToString(Sal::SliceKind kind);

}  // namespace CommandLine
