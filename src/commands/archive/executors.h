#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ListArchivesExecutor;
extern const ExecutorEntry ListBackupsExecutor;
extern const ExecutorEntry ExportArchiveExecutor;
extern const ExecutorEntry ExportBackupExecutor;
extern const ExecutorEntry ReplicateBackupExecutor;
extern const ExecutorEntry ConsolidateExecutor;
extern const ExecutorEntry ConvertFullExecutor;
extern const ExecutorEntry ChangeArchivePasswordExecutor;
extern const ExecutorEntry DeleteBackupExecutor;
extern const ExecutorEntry DeleteArchiveExecutor;

}  // namespace CommandLine
