#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry CatalogArchiveExecutor;
extern const ExecutorEntry CatalogBackupExecutor;
extern const ExecutorEntry CatalogDeleteArchiveExecutor;
extern const ExecutorEntry CatalogDeleteVaultExecutor;
extern const ExecutorEntry CatalogVaultExecutor;

}  // namespace CommandLine
