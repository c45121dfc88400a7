#pragma once

#include <functional>
#include <string_view>

namespace Common {

/// Describes the frames of the calling thread, innermost (0) first, until `visit` returns false.
/// Returns its last answer.
bool WalkStack(unsigned maxFrames,
               const std::function<bool(unsigned frame, std::string_view text)>& visit);

}  // namespace Common
