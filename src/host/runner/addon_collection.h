#pragma once

#include "framework/addons/addon.h"

namespace Host {

/// Owns the add-ons of the process, and attaches each as it comes.
class AddonCollection final : public Core::AddonRegistry, public Core::AddonSource {
public:
  explicit AddonCollection(Common::TraceLevel traceLevel) : AttachInfo{.TraceLevel = traceLevel} {}

  /// Takes the add-ons of a shared library, which stays loaded until the process ends. Throws
  /// Common::Error.
  void LoadLibrary(const std::string& path);

  void Register(std::unique_ptr<Core::Addon> addon) override;
  std::vector<Core::Addon*> GetAddons() const override;

private:
  const Core::AddonAttachInfo AttachInfo;
  std::vector<std::unique_ptr<Core::Addon>> Addons;
};

}  // namespace Host
