#pragma once

#include <memory>
#include <string>

#include "core/common/error.h"

namespace Core {

/// Loads further libraries of add-ons into the host.
class AddonsLoader {
public:
  virtual ~AddonsLoader() = default;
  [[nodiscard]] virtual Common::Error LoadModule(const std::string& path) = 0;
};

class AddonLoaderProvider {
public:
  virtual std::shared_ptr<AddonsLoader> CreateLoader() = 0;

protected:
  ~AddonLoaderProvider() = default;
};

/// The provider that the host attached. Safe on any thread.
namespace AddonLoaderProviderClient {

/// A process has one provider: replacing it by another, or by null, trips an assertion.
void SetInstance(AddonLoaderProvider* provider);
/// Without an attached provider, one whose loaders refuse every library.
AddonLoaderProvider& GetInstance();

}  // namespace AddonLoaderProviderClient

}  // namespace Core
