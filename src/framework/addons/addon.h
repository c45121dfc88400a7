#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/common/dynamic_caster.h"
#include "base/common/trace.h"

namespace Core {

/// What the host tells an add-on when it takes it into use: only the trace level. The host is our
/// own program, which offers no loader of further add-ons and no worker context to ask for, so
/// the library keeps no client of either.
struct AddonAttachInfo {
  Common::TraceLevel TraceLevel = Common::TraceLevel::Information;
};

/// An object that a library hands to the host. `CastTo` tells what it can do.
class Addon : public Common::DynamicCaster {
public:
  /// Not unique: two add-ons may share a name.
  virtual std::string GetName() const = 0;
  virtual std::uint32_t GetId() const = 0;
  virtual void AttachHost(const AddonAttachInfo& info) = 0;
};

/// The base of our add-ons. Attaching one hands the host's settings to the whole library.
class AddonImpl : public Common::DynamicCasterOf<Addon> {
public:
  AddonImpl(std::string_view name, std::uint32_t id) : Name(name), Id(id) {}

  std::string GetName() const final { return Name; }
  std::uint32_t GetId() const final { return Id; }
  void AttachHost(const AddonAttachInfo& info) final;

private:
  const std::string Name;
  const std::uint32_t Id;
};

/// Where a library leaves its add-ons.
class AddonRegistry {
public:
  /// The registry may decline an add-on, which is then destroyed.
  virtual void Register(std::unique_ptr<Addon> addon) = 0;

protected:
  ~AddonRegistry() = default;
};

/// The host's add-ons.
class AddonSource {
public:
  /// In the order of their registration. They stay the host's.
  virtual std::vector<Addon*> GetAddons() const = 0;

  /// The `Interface` of each add-on that has it.
  template <typename Interface>
  std::vector<Interface*> GetAll() const {
    std::vector<Interface*> faces;
    for (Addon* addon : GetAddons()) {
      if (auto* face = addon->CastTo<Interface>())
        faces.push_back(face);
    }
    return faces;
  }

protected:
  ~AddonSource() = default;
};

/// The one entry that a library of add-ons exports, with C linkage, under this name.
using LoadAddonsFunction = void(AddonRegistry* registry);
inline constexpr const char* LoadAddonsName = "LoadAddons";

}  // namespace Core
