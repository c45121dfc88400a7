#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "requests/access/access_point.h"

// What export plan and import plan share: the answers of the services' REST paths, and the JSON
// of a plan.

namespace CommandLine {

/// Does nothing itself, but is a function of the plans' library like the others here: its call
/// opens that library as the first call of any of them would, and fails as that would where the
/// library cannot be opened. For a command that must know before it sends anything.
void OpenPlanExchange();

/// The response, if its status is 200. Any other fails with Code::RestRequestFailed and the body
/// as its text, cut to the length that an error keeps.
Binding::RestResponse RequireSuccess(Binding::RestResponse response);

/// Beyond so many bytes, a plan is read and laid out a piece at a time.
inline constexpr std::size_t PlanPieceBytes = 64 * 1024;

/// A managed machine's plan, laid out as a management server lays out its export: three blanks of
/// indentation, members sorted, letters outside ASCII escaped, and a line break at the end. The
/// body counts up to its first NUL byte. Whatever the layout could not keep as it is fails with
/// Code::RestRequestFailed and says that the plan was not written: text that is not UTF-8, no JSON,
/// nested too deeply, with a name twice in one object or more after the value, and a number that
/// would be written with another value. Comments are kept.
///
/// A plan larger than `pieceBytes` without comments is read a piece at a time, so that memory
/// grows with the plan's text rather than with the tree of its values; the layout is the same.
/// An interrupt (Workers::Interruption) ends such a layout before its next piece, with
/// Code::PlanLayoutInterrupted.
///
/// With the plan comes the id that it says it has: the member "id" of its outermost object, a text
/// as it stands and any other value as its JSON; nothing when it has none.
struct LaidOutPlan {
  std::string Text;
  std::optional<std::string> Id;
};
LaidOutPlan LayOutPlan(std::string_view body, std::size_t pieceBytes = PlanPieceBytes);

}  // namespace CommandLine
