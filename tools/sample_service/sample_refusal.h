#pragma once

#include "tests/support/fake_service/fake_service.h"

namespace Sample {

/// What the sample service answers to a request that it does not serve.
inline constexpr Common::ErrorCode NotServedCode = 0x40019;

/// Has the service refuse every request that it has no handler for, and every component that it
/// has none for, with a sentence that names what was asked.
void RefuseOthers(Fake::FakeService& service);

}  // namespace Sample
