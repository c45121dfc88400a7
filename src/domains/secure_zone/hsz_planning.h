#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "base/common/error.h"
#include "domains/disk_new_view/disk_model.h"
#include "domains/secure_zone/error_codes.h"
#include "messages/disk_hsz.h"
#include "types/disk.h"

namespace DiskManagement {

/// What a step throws where the disk manager's answers leave it without an end: the refusal,
/// which RunPlan completes with what the plan had planned before it stopped.
struct StoppedStep {
  Common::Error Refusal;
};

/// The refusal of `stopped`, of its code and place, saying what the plan had planned: the lines
/// that `plan` (the plan of a view) gained after its first `planBegun` bytes.
Common::Error SayWhatWasPlanned(const StoppedStep& stopped, std::string_view plan,
                                std::size_t planBegun);

/// Runs the steps of a plan, which throw, and returns their failure. `view` is the model that the
/// steps change, so that a step that stops is told with what they had planned.
template <typename Steps>
Common::Error RunPlan(const DiskModel& view, Steps&& steps) {
  const std::size_t planBegun = view.Plan().size();
  try {
    std::forward<Steps>(steps)();
    return {};
  } catch (const Common::Error& failure) {
    return failure;
  } catch (const StoppedStep& stopped) {
    return SayWhatWasPlanned(stopped, view.Plan(), planBegun);
  }
}

}  // namespace DiskManagement
