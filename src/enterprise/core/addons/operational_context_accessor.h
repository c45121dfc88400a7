#pragma once

#include "platform/workers/operational_context.h"

namespace Core::OperationalContextAccessor {

/// The operation that the calling thread works on. Outside one it is null, and that is traced.
const Workers::OperationalContext* GetContext();

}  // namespace Core::OperationalContextAccessor
