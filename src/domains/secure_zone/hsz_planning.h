#pragma once

#include <utility>

#include "base/common/error.h"
#include "domains/secure_zone/error_codes.h"
#include "messages/disk_hsz.h"
#include "types/disk.h"

namespace DiskManagement {

/// Runs the steps of a plan, which throw, and returns their failure. A view without a target is
/// nothing to plan on.
template <typename Steps>
Common::Error RunPlan(const std::shared_ptr<View>& view, Steps&& steps) {
  if (!view || !view->Target)
    return Common::Error(Code::BadView, Msg::HszBadView);
  try {
    std::forward<Steps>(steps)();
    return {};
  } catch (const Common::Error& failure) {
    return failure;
  }
}

}  // namespace DiskManagement
