#pragma once

#include "base/common/error.h"

namespace Binding::Code {

/// Heads the outcome of a call whose reply makes no sense. The call may have been carried out.
inline constexpr Common::ErrorCode UnreadableReply = 0xB90401;
/// A method that fetches items by a key has answered with an item of a key that was not asked.
inline constexpr Common::ErrorCode AnswerOfAnotherKey = 0xB90402;
/// A method that fetches items by a key has answered one key with several items.
inline constexpr Common::ErrorCode AnswerGivenTwice = 0xB90403;
/// A method declared with two keys has answered a key by the second key of an item whose first
/// key names something else: the request is to be sent again by that first key (see
/// Request::ReadReply). A transport that does not do so fails the call with it.
inline constexpr Common::ErrorCode AskBackByFirstKey = 0xB90404;
/// A method that answers by place has answered another number of items than the places sent.
inline constexpr Common::ErrorCode AnswerOfOtherCount = 0xB90405;

}  // namespace Binding::Code
