#pragma once

namespace CommandLine {

struct ExecutorEntry;

extern const ExecutorEntry DeleteRhevVMExecutor;
extern const ExecutorEntry DeleteVmExecutor;
extern const ExecutorEntry DeployVMAgentExecutor;
extern const ExecutorEntry FailoverVMExecutor;
extern const ExecutorEntry FallbackVMExecutor;
extern const ExecutorEntry FinalizeVmExecutor;
/// The same command under the one word "finalize_vm_recovery", left out of the help.
extern const ExecutorEntry FinalizeVmHiddenExecutor;
extern const ExecutorEntry ImportRhevVMExecutor;
extern const ExecutorEntry ListRhevVMExecutor;
extern const ExecutorEntry ListReplicasExecutor;
extern const ExecutorEntry ListVmServersExecutor;
extern const ExecutorEntry ListVmsExecutor;
extern const ExecutorEntry MountVmExecutor;
extern const ExecutorEntry ReplicateVMExecutor;
extern const ExecutorEntry SaveVmChangesExecutor;
extern const ExecutorEntry UmountVmExecutor;

}  // namespace CommandLine
