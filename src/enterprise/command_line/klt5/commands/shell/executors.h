#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

/// "console" runs the lines of standard input, up to "quit", "exit" or their end.
std::unique_ptr<Core::Addon> CreateConsoleExecutor();

/// "help" lists all commands, lists those that begin with the given words, or describes one.
std::unique_ptr<Core::Addon> CreateHelpExecutor();

/// "run batch" runs each line of a text file. A command that fails is reported, and neither stops
/// the batch nor fails it; a line that does not parse does both.
std::unique_ptr<Core::Addon> CreateRunBatchExecutor();

/// "run from_xml" runs the one command of an XML file, and ends as that does.
std::unique_ptr<Core::Addon> CreateRunFromXmlExecutor();

}  // namespace CommandLine
