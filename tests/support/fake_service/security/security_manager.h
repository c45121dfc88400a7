#pragma once

#include "tests/support/fake_service/fake_service.h"

namespace Fake {

/// Makes the service hand out its certificate and issue real tickets. Another service admits their
/// holders after `machine.TrustTicketsOf(service.GetAuthority())`.
void ServeTickets(FakeService& service);

}  // namespace Fake
