#pragma once

#include <vector>

#include "framework/addons/addon.h"

namespace Testing {

/// The add-ons that a test hands to what looks them up, in the order it lists them.
struct GivenAddons final : Core::AddonSource {
  std::vector<Core::Addon*> GetAddons() const override { return All; }
  std::vector<Core::Addon*> All;
};

}  // namespace Testing
