#pragma once

#include <string>

#include "base/common/error.h"

namespace TextFormat {

/// The dump of an error and then of each of its causes:
///
///   Cannot open the vault.
///       Error: 0x1A3
///       code = 2 (0x2),
///       $module = "tag"
///       Open : vaults/vault(12)
///
/// An error that does not know its function and file ends with "Tag: 0x" and its error id.
std::u16string FormatError(const Common::Error& error);

}  // namespace TextFormat
