/*
 * Declares the backup commands' executor entries over a forward-declared type, so that including
 * it pulls in no command class.
 */
#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry CloneDiskExecutor;
extern const ExecutorEntry DiskBackupExecutor;
extern const ExecutorEntry EsxiConfigBackupExecutor;
extern const ExecutorEntry FileBackupExecutor;
extern const ExecutorEntry VMBackupExecutor;

}  // namespace CommandLine
