#pragma once

namespace CommandLine {

struct ExecutorEntry;

// Logon accounts cannot be managed from here: the help lists these commands, but each run fails.
extern const ExecutorEntry ListAccessAccountsExecutor;
extern const ExecutorEntry AddAccessAccountExecutor;
extern const ExecutorEntry DeleteAccessAccountExecutor;

}  // namespace CommandLine
