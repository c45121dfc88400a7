#pragma once

#include "base/common/trace.h"
#include "data/por/unit.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

using Common::TraceError;

/// A composite with a new GUID, by which one command message is found in the traces of both sides.
Por::Unit MakeTraceTagUnit();

/// A parsed command's tree as the trace shows it: each text as the parser placed it, every other
/// as Por::Util::MaskedCopy shows it with its addresses' passwords masked, and no KeptBack.
Por::Unit CopyAsPlaced(const Por::Unit& command);

/// Traces a command's tree as its parser placed its words (CopyAsPlaced): nothing of it is searched
/// for what the line keeps back, which would write over what ran. It costs nothing when nobody
/// listens at that level.
void TraceCommand(Common::TraceLevel level, const Por::Unit& command);

/// A request's argument for showing, never for sending: each text that it carries written by the
/// rules by which the line shows a value, and never searched for what the line keeps back, so that
/// the trace shows the request that was sent. What Por::Util::MaskedCopy hides is hidden. A text
/// shows as ShowListText shows a list's value: as MaskValue shows it, and after a member that may
/// name a secret's option, the rest as '*'. A list that the request carries, an array of texts or
/// the texts at one place of each item of an array ("Key.LocalID" of each path of a backup), shows
/// as that list's value would. And each text shows no more than its first '=' of any width, as a
/// value written as a word of its own does: a request does not tell how its values were written,
/// so each shows by the rule that keeps back the most ("/srv/a=*", which "--loc=/srv/a=b" shows
/// as typed on the line). A text that `line` read otherwise than typed shows as the line shows that
/// value (ShownLine::FindShownRead): "x--passwordpw", read of "x--password\"pw\"", as
/// "x--password*". The line's secrets are kept back where a mark sets them off (KeepSecretsBack),
/// as a request may carry what a service answered.
Por::Unit CopyRequestAsShown(const Por::Unit& argument, const Common::ShownLine& line);

/// Traces a request's argument as CopyRequestAsShown shows it. It costs nothing when nobody listens
/// at that level.
void TraceRequest(Common::TraceLevel level, const Por::Unit& argument,
                  const Common::ShownLine& line);

}  // namespace CommandLine
