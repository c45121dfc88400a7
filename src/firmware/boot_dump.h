// The text forms of a load option and a boot entry, for traces and diagnosis. Every line ends
// with CR LF.
#pragma once

#include <string>

#include "base/common/error.h"

namespace Uefi {

class BootEntry;
class LoadOptions;

/// Appends the description, path, partition GUID, number, start and size, each "Unknown" where
/// the load option has none, then a blank line, sixteen hyphens and another blank line.
void FormatLoadOptions(const LoadOptions& options, std::u16string& text);

/// Appends "---- <number> ----", the load option, and a hexadecimal dump of the variable. A
/// failure to read the entry ends the text where it stands, and is returned.
Common::Error FormatBootEntry(BootEntry& entry, std::u16string& text);

}  // namespace Uefi
