#pragma once

#include "base/common/trace.h"
#include "data/por/unit.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

using Common::TraceError;

/// A composite with a new GUID, by which one command message is found in the traces of both sides.
Por::Unit MakeTraceTagUnit();

/// Traces a command tree, as its parser placed its words, or a message's argument, without their
/// secrets (CopyWithObscuredPasswords). It costs nothing when nobody listens at that level.
void TracePor(Common::TraceLevel level, const Por::Unit& tree);

}  // namespace CommandLine
