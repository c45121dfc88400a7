#pragma once

#include <string>
#include <vector>

#include "core/file/file.h"

// Command lines that are kept in files. A file that cannot be read is Code::CannotReadFile, and
// each %NAME% in an argument stands for that environment variable.

namespace CommandLine {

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
