#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry FindNodeExecutor;
extern const ExecutorEntry GetNodeBackupsExecutor;
extern const ExecutorEntry GetNodeChildrenExecutor;

}  // namespace CommandLine
