#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry MountExecutor;
extern const ExecutorEntry ListMountsExecutor;
extern const ExecutorEntry UmountExecutor;

}  // namespace CommandLine
