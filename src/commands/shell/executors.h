#pragma once

namespace CommandLine {

struct ExecutorEntry;

/// "console" runs the lines of standard input, up to "quit", "exit" or their end.
extern const ExecutorEntry ConsoleExecutor;

/// "help" lists all commands, lists those that begin with the given words, or describes one.
extern const ExecutorEntry HelpExecutor;

/// "run batch" runs each line of a text file. A command that fails is reported, and neither stops
/// the batch nor fails it; a line that does not parse does both.
extern const ExecutorEntry RunBatchExecutor;

/// "run from_xml" runs the one command of an XML file, and ends as that does.
extern const ExecutorEntry RunFromXmlExecutor;

}  // namespace CommandLine
