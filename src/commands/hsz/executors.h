#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry CleanupHszExecutor;
extern const ExecutorEntry CreateHszExecutor;
extern const ExecutorEntry DeleteHszExecutor;
extern const ExecutorEntry DeleteHszFilesExecutor;
extern const ExecutorEntry ResizeHszExecutor;

}  // namespace CommandLine
