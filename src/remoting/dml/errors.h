#pragma once

#include "base/common/error.h"

namespace Dml {

namespace Code {
inline constexpr Common::ErrorCode CallbackFailed = 0xFC0001;
inline constexpr Common::ErrorCode ViewClosed = 0xFC000B;
inline constexpr Common::ErrorCode AlreadyRunning = 0xFC000C;
inline constexpr Common::ErrorCode Disposed = 0xFC0017;
inline constexpr Common::ErrorCode UnreadableItem = 0xFC0100;
}  // namespace Code

/// Code::CallbackFailed, with what a reader or a handler threw nested in it. A post office only
/// ever traces it.
Common::Error CallbackError(const Common::Error& thrown);

/// Code::ViewClosed, placed at the caller.
Common::Error ViewClosedError(Common::ErrorLocation location = Common::ErrorLocation::Here());

}  // namespace Dml
