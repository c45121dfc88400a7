#pragma once

#include <csignal>

namespace FileSystem {

/// What a signal does to a process that neither catches nor ignores it.
enum class DefaultAction { Ends, Stops, Continues, Ignored };

/// By the system's rules: every signal ends the process but the few that stop it, go on with it or
/// are passed over, and so does a signal that the system adds, such as each real-time one.
DefaultAction DefaultActionOf(int signal);

/// Whether the signal is one by which others end or stop the process, so that what the process
/// leaves behind it, such as a terminal's settings or a half-written file, is to be put right by a
/// handler of it first. So is each signal whose default action ends or stops the process, but for
/// those that no handler takes (SIGKILL, SIGSTOP), those that its own faults raise at the
/// instruction that failed (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, and SIGABRT by which
/// it stops itself), whose state is the core's to show, and those that the C library keeps for its
/// threads.
bool IsLeavingSignal(int signal);

/// One more than the highest signal, real-time ones too.
inline constexpr int SignalLimit = NSIG;

}  // namespace FileSystem
