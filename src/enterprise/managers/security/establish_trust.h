#pragma once

#include "core/common/error.h"
#include "enterprise/common/ipc/access/access_point.h"

namespace SecurityManagement {

/// Makes `first` trust the service `second` and the tickets that it issues. With `mutual`, `second`
/// is told beforehand to trust the server certificate of `first`.
///
/// Returns the first failure as it is, and does none of the later steps; the earlier ones stay
/// done.
[[nodiscard]] Common::Error EstablishTrust(Binding::AccessPoint& first,
                                           Binding::AccessPoint& second, bool mutual);

}  // namespace SecurityManagement
