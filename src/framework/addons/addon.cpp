#include "framework/addons/addon.h"

namespace Core {

void AddonImpl::AttachHost(const AddonAttachInfo& info) {
  Common::SetTraceThreshold(info.TraceLevel);
}

}  // namespace Core
