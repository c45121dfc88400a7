#pragma once

#include <span>
#include <string>

#include "enterprise/common/por/unit.h"

namespace CommandLine {

/// Appends the options that follow a command's words, in the form of utils/command_tree.h.
///
/// Values are separated by commas or given as further arguments, and empty ones are dropped. Double
/// quotes around a whole value let it hold commas.
///
/// "--file_params=path", or "-f=path", stands for the arguments in that text file. It must be the
/// last argument, there and in the file: Code::UnexpectedParameter names what follows it. A file
/// that has been read already is skipped.
void ExtractCommandOptions(std::span<const std::u16string> tokens, Por::Array& options);

}  // namespace CommandLine
