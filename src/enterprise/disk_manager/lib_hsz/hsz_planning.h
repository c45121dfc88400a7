#pragma once

#include <utility>

#include "core/common/error.h"

namespace DiskManagement {

/// Runs the steps of a plan, which throw, and returns their failure.
template <typename Steps>
Common::Error RunPlan(Steps&& steps) {
  try {
    std::forward<Steps>(steps)();
    return {};
  } catch (const Common::Error& failure) {
    return failure;
  }
}

}  // namespace DiskManagement
