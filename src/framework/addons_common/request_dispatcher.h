#pragma once

#include "framework/addons_common/request_executor.h"

namespace CommandLine {

/// Runs the command on the default target; or, if that is a management server and the command names
/// machines, on each registered managed machine that a name stands for, once, in the server's order
/// and over a secure connection of its own. A name that stands for no machine, for several, or for
/// one that the server has registered without an id, fails before anything has run.
///
/// A machine is reached at its registered address, else at the first of its other names and
/// addresses, but at each only where the service that answers gives the machine's registered id,
/// and at the others only where it shows the certificate remembered for the machine at its other
/// addresses, where one is. A certificate met there for the first time is remembered once the id
/// has been given, and not before. A certificate that is not the one pinned for an address, one
/// that differs from the machine's, or a pin that cannot be read, ends the search for that machine;
/// a search that reaches nothing names each address tried and why it was not taken. The first
/// failure ends it all, and is thrown under an error that names the machine, those done and those
/// not reached.
void DispatchRequest(const CommandRef& command, ExecutionContext& context,
                     JobExecutionHandler& handler);

}  // namespace CommandLine
