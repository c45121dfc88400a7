#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry AttachVaultExecutor;
extern const ExecutorEntry CompactVaultExecutor;
extern const ExecutorEntry CreateVaultExecutor;
extern const ExecutorEntry DeleteVaultExecutor;
extern const ExecutorEntry ListVaultsExecutor;
extern const ExecutorEntry ReindexVaultExecutor;
extern const ExecutorEntry RepackExecutor;
extern const ExecutorEntry StopRepackExecutor;
extern const ExecutorEntry ValidateArchiveExecutor;
extern const ExecutorEntry ValidateBackupExecutor;
extern const ExecutorEntry ValidateVaultExecutor;

}  // namespace CommandLine
