#include "enterprise/core/addons/addon.h"

#include "enterprise/core/addons/loader_provider.h"

namespace Core {

void AddonImpl::AttachHost(const AddonAttachInfo& info) {
  AddonLoaderProviderClient::SetInstance(info.LoaderProvider);
  Common::SetTraceThreshold(info.TraceLevel);
}

}  // namespace Core
