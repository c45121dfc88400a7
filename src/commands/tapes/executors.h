#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry ListTapesExecutor;
extern const ExecutorEntry ListTapePoolsExecutor;
extern const ExecutorEntry ListTapeDrivesExecutor;
extern const ExecutorEntry ListTapeLibrariesExecutor;
extern const ExecutorEntry ListTapeSlotsExecutor;
extern const ExecutorEntry CreateTapePoolExecutor;
extern const ExecutorEntry DeleteTapePoolExecutor;
extern const ExecutorEntry ChangeTapePoolExecutor;
extern const ExecutorEntry EditTapePoolExecutor;
extern const ExecutorEntry DeleteTapeExecutor;
extern const ExecutorEntry EditTapeExecutor;
extern const ExecutorEntry EjectTapeExecutor;
extern const ExecutorEntry MoveTapeExecutor;
extern const ExecutorEntry InventoryTapeExecutor;
extern const ExecutorEntry RescanTapeExecutor;
extern const ExecutorEntry DetectTapeLibraryExecutor;

}  // namespace CommandLine
