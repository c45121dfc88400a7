#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ListTasksExecutor;
extern const ExecutorEntry RunTaskExecutor;
extern const ExecutorEntry StopTaskExecutor;
extern const ExecutorEntry DeleteTaskExecutor;

}  // namespace CommandLine
