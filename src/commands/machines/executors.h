#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry AddMachineExecutor;
extern const ExecutorEntry AddStorageNodeExecutor;
extern const ExecutorEntry CreateMachineGroupExecutor;
extern const ExecutorEntry ListMachineGroupsExecutor;

}  // namespace CommandLine
