#pragma once

#include <functional>

#include "base/common/error.h"

namespace Host {

/// What `work` returns, or the error or standard exception that it throws.
[[nodiscard]] Common::Error OutcomeOf(const std::function<Common::Error()>& work);

}  // namespace Host
