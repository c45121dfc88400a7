#pragma once

#include "base/common/error.h"

namespace Async {

namespace Code {
inline constexpr Common::ErrorCode InvalidResult = 0xF90001;
inline constexpr Common::ErrorCode Canceled = 0xF90002;
/// Returned by a step to end its chain with success.
inline constexpr Common::ErrorCode Finished = 0xF90003;
/// Carries a job's description, with the failure of its action nested.
inline constexpr Common::ErrorCode JobFailed = 0xF90004;
inline constexpr Common::ErrorCode Exception = 0xF90006;
inline constexpr Common::ErrorCode StdException = 0xF90007;
inline constexpr Common::ErrorCode UnknownException = 0xF90008;
inline constexpr Common::ErrorCode NullHandler = 0xF90015;
}  // namespace Code

/// The result of a job that gave way to a cancel request, placed at the caller.
Common::Error CanceledError(Common::ErrorLocation location = Common::ErrorLocation::Here());

/// Whether `result`, or any error nested in it, is a cancellation.
bool IsCanceled(const Common::Error& result);

namespace Detail {
/// The result of work that has not reported one.
Common::Error GetDefaultJobError();
}  // namespace Detail

}  // namespace Async
