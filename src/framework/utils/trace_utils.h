#pragma once

#include "base/common/trace.h"
#include "data/por/unit.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

using Common::TraceError;

/// A composite with a new GUID, by which one command message is found in the traces of both sides.
Por::Unit MakeTraceTagUnit();

/// Traces a command tree, as its parser placed its words, or a message's argument, without their
/// secrets and without what `line` keeps back, the line of the run that sends it, and a command's
/// tree without what its own line keeps back (CopyWithObscuredPasswords, ShownLine::ShowMessage):
/// each text kept back where it stands as a word, in any spelling, and never out of a longer word,
/// so that the trace reads the line that ran. It costs nothing when nobody listens at that level.
void TracePor(Common::TraceLevel level, const Por::Unit& tree, const Common::ShownLine& line);

}  // namespace CommandLine
