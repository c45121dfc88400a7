#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry GetLogExecutor;
extern const ExecutorEntry SysInfoExecutor;

}  // namespace CommandLine
