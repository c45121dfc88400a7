#pragma once

#include <string>
#include <vector>

#include "files/file/file.h"

// Command lines that are kept in files. A file that cannot be read, or that holds more than
// MaxArgumentFileSize bytes, is Code::CannotReadFile. Each %NAME% in a value stands for that
// environment variable, for the reader of the value to expand (ArgumentForm): the arguments keep it
// as it is written.

namespace CommandLine {

/// Far more than any command needs, and little enough that reading a file by mistake, such as a
/// device that never ends, fails at once.
inline constexpr std::size_t MaxArgumentFileSize = std::size_t{4} << 20;

/// The arguments of all lines of a file, one after the other, each line decoded as the program's
/// arguments are (FromNativeName) and split by Utils::SplitArguments. CR and LF both end a line, a
/// CR alone too, and empty lines are passed over but counted. A line that holds a NUL character, or
/// a double quote that it never closes, is refused (Code::InvalidFormat), naming its line in the
/// file. The UTF-8 signature (EF BB BF) at the start of the file is no part of its first line.
std::vector<std::u16string> LoadTextFileArguments(i_file& file);

/// The same lines, each one command's arguments, without those that hold none: the lines of blanks
/// as well as the empty ones. Every line is read, and so refused, before any is returned.
std::vector<std::vector<std::u16string>> LoadCommandLines(i_file& file);

/// The arguments of one command:
///
///     <command value="list vaults" version="11"> <loc value="/srv"/> </command>
///
/// gives "list", "vaults", "--loc=/srv", to be read in ArgumentForm::Document. Version 10, or none,
/// gives "/list vaults", "/loc:/srv". Every attribute is read as it is written, its blanks kept
/// where they stand. Throws Code::MalformedXmlFile, also for a reference to a character that XML
/// does not allow, such as "&#0;". A character of U+F880-U+F8FF stays itself (FromUtf8Text).
std::vector<std::u16string> LoadXmlFileArguments(i_file& file);

}  // namespace CommandLine
