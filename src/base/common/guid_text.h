#pragma once

#include <string>

#include "base/common/guid.h"

namespace Common {

/// Appends the text of GuidToText to `out`, in the memory that `out` already has where it can.
void AppendGuidText(std::u16string& out, const Guid& guid);

}  // namespace Common
