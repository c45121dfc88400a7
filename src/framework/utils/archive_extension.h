#pragma once

#include <string_view>

namespace CommandLine {

/// An archive's name without the extension that its file may be named with, in any letter case
/// ("docs.LMB" names the archive "docs"), as every option of an archive reads the name typed; the
/// name as it is where it ends in none.
std::u16string_view WithoutArchiveExtension(std::u16string_view name);

}  // namespace CommandLine
