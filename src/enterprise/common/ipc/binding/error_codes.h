#pragma once

#include "core/common/error.h"

namespace Binding::Code {

/// Heads the outcome of a call whose reply makes no sense. The call may have been carried out.
inline constexpr Common::ErrorCode UnreadableReply = 0xB90401;

}  // namespace Binding::Code
