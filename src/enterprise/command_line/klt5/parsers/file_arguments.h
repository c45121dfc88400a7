#pragma once

#include <string>
#include <vector>

#include "core/file/file.h"

// Command lines that are kept in files. A file that cannot be read, or that holds more than
// MaxArgumentFileSize bytes, is Code::CannotReadFile, and each %NAME% in an argument stands for
// that environment variable.

namespace CommandLine {

/// Far more than any command needs, and little enough that reading a file by mistake, such as a
/// device that never ends, fails at once.
inline constexpr std::size_t MaxArgumentFileSize = std::size_t{4} << 20;

/// The lines of a UTF-8 file as they stand, without the empty ones. CR and LF both end a line.
std::vector<std::u16string> ReadArgumentLines(i_file& file);

/// The arguments of all lines, one after the other.
std::vector<std::u16string> LoadTextFileArguments(i_file& file);

/// The arguments of one command:
///
///     <command value="list vaults" version="11"> <loc value="/srv"/> </command>
///
/// gives "list", "vaults", "--loc=/srv". Version 10, or none, gives "/list vaults", "/loc:/srv".
/// Throws Code::MalformedXmlFile.
std::vector<std::u16string> LoadXmlFileArguments(i_file& file);

}  // namespace CommandLine
