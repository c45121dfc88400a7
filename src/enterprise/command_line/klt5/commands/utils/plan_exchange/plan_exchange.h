#pragma once

#include <string>
#include <string_view>

#include "enterprise/common/ipc/access/access_point.h"

// What export plan and import plan share: the answers of the services' REST paths, and the JSON
// of a plan.

namespace CommandLine {

/// The response, if its status is 200. Any other fails with Code::RestRequestFailed and the body
/// as its text, cut to the length that an error keeps.
Binding::RestResponse RequireSuccess(Binding::RestResponse response);

/// A managed machine's plan, laid out as a management server lays out its export: three blanks of
/// indentation, members sorted, letters outside ASCII escaped, and a line break at the end. The
/// body counts up to its first NUL byte. Text that is no JSON, or is nested too deeply, fails with
/// Code::RestRequestFailed and the reader's words.
std::string ReindentJson(std::string_view body);

}  // namespace CommandLine
