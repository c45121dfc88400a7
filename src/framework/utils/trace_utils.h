#pragma once

#include "base/common/trace.h"
#include "data/por/unit.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

using Common::TraceError;

/// A composite with a new GUID, by which one command message is found in the traces of both sides.
Por::Unit MakeTraceTagUnit();

/// Traces a command's tree as its parser placed its words (CopyAsPlaced): nothing of it is searched
/// for what the line keeps back, which would write over what ran. Neither this nor TracePor costs
/// anything when nobody listens at that level.
void TraceCommand(Common::TraceLevel level, const Por::Unit& command);

/// Traces a message's argument without its secrets and without what `line`, that of the run that
/// sends it, keeps back (CopyWithObscuredPasswords): each text kept back where it stands as a word,
/// in any spelling, and never out of a longer word.
void TracePor(Common::TraceLevel level, const Por::Unit& argument, const Common::ShownLine& line);

}  // namespace CommandLine
