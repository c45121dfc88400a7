#pragma once

#include <cstddef>
#include <utility>

#include "base/common/error.h"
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
/// that the view's plan gained after its first `planBegun` bytes.
Common::Error SayWhatWasPlanned(const StoppedStep& stopped, const View& view,
                                std::size_t planBegun);

/// Runs the steps of a plan, which throw, and returns their failure. A view without a target is
/// nothing to plan on. `view` is the one that the steps change, so that a step that stops is told
/// with what they had planned.
template <typename Steps>
Common::Error RunPlan(const std::shared_ptr<View>& view, Steps&& steps) {
  if (!view || !view->Target)
    return Common::Error(Code::BadView, Msg::HszBadView);
  const std::size_t planBegun = view->Script.size();
  try {
    std::forward<Steps>(steps)();
    return {};
  } catch (const Common::Error& failure) {
    return failure;
  } catch (const StoppedStep& stopped) {
    return view ? SayWhatWasPlanned(stopped, *view, planBegun) : stopped.Refusal;
  }
}

}  // namespace DiskManagement
