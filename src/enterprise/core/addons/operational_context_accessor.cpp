#include "enterprise/core/addons/operational_context_accessor.h"

#include "core/common/trace.h"

namespace Core::OperationalContextAccessor {

constexpr Common::ErrorCode NoContextCode = 0xB70008;

const Workers::OperationalContext* GetContext() {
  const auto* context = Workers::GetOperationalContext();
  if (!context)
    Common::TraceError(Common::TraceLevel::Debug, Common::Error(NoContextCode));
  return context;
}

}  // namespace Core::OperationalContextAccessor
