#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry DiskRestoreExecutor;
extern const ExecutorEntry EntireVmsRestoreExecutor;
extern const ExecutorEntry FileRestoreExecutor;
extern const ExecutorEntry LvmRestoreExecutor;
extern const ExecutorEntry MbrRestoreExecutor;
extern const ExecutorEntry SmartDiskRestoreExecutor;
extern const ExecutorEntry VmRestoreExecutor;

}  // namespace CommandLine
