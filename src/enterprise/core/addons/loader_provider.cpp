#include "enterprise/core/addons/loader_provider.h"

#include <atomic>

#include "core/common/safe_assert.h"

namespace Core {
namespace {

constexpr Common::ErrorCode NoLoaderCode = 0xC10001;

class NullAddonLoader final : public AddonsLoader {
public:
  Common::Error LoadModule(const std::string&) override {
    return {NoLoaderCode, "Null AddonLoader is being used."};
  }
};

class NullAddonLoaderProvider final : public AddonLoaderProvider {
public:
  std::shared_ptr<AddonsLoader> CreateLoader() override {
    return std::make_shared<NullAddonLoader>();
  }
};

constinit NullAddonLoaderProvider NullProvider;
constinit std::atomic<AddonLoaderProvider*> Instance = nullptr;

}  // namespace

void AddonLoaderProviderClient::SetInstance(AddonLoaderProvider* provider) {
  const AddonLoaderProvider* previous = Instance.exchange(provider);
  if (previous && previous != provider)
    SAFE_ASSERT(!"AddonLoaderProviderClient: global instance is being set more than once.");
}

AddonLoaderProvider& AddonLoaderProviderClient::GetInstance() {
  AddonLoaderProvider* attached = Instance;
  return attached ? *attached : NullProvider;
}

}  // namespace Core
