#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ListActivitiesExecutor;
extern const ExecutorEntry StopActivityExecutor;
extern const ExecutorEntry WaitObjectExecutor;

}  // namespace CommandLine
