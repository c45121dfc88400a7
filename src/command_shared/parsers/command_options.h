#pragma once

#include <span>
#include <string>

#include "data/por/unit.h"
#include "framework/host_api/command_syntax.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

/// Appends the options that follow a command's words, in the form of utils/command_tree.h.
///
/// Values are separated by commas or given as further arguments. "Written" keeps each value text as
/// it was written, with its empty members, quotes and leading '=', and "Form" the form where it is
/// not the command line's: the option's consumer reads those texts as that form says
/// (ReadWrittenValue), and alone knows whether it takes one text or a list, and whether an empty
/// value is refused or kept. The texts are taken out of `tokens`, not copied, so that a value of a
/// long line is kept once.
///
/// "--file_params=path", or "-f=path", stands for the arguments in that text file, each line split
/// by Utils::SplitArguments. It must be the last argument, there and in the file:
/// Code::UnexpectedParameter names what follows it, keeping back the value of an option that the
/// command does not take, as it may be a mistyped password. A file that has been read already is
/// skipped. Each word is placed by `placing` as it is taken, which writes what shows of the line's
/// own words, and what shows of each value text goes with its option (CommandTree::Shown). What the
/// log keeps back of a further value ("/x--pasword=pw" after "--include"), the placing keeps for
/// every text shown of the line's run, the trace of each request that carries it among them
/// (LinePlacing::KeepBack).
void ExtractCommandOptions(std::span<std::u16string> tokens, ArgumentForm form, Por::Array& options,
                           LinePlacing& placing);

}  // namespace CommandLine
