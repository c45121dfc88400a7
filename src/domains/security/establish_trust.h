#pragma once

#include "base/common/error.h"
#include "domains/security/handshake_certificate.h"
#include "requests/access/access_point.h"

namespace SecurityManagement {

/// Makes `first` trust the service `second` and the tickets that it issues. With `mutual`, `second`
/// is told beforehand to trust the server certificate of `first`, which `first` reports: over TLS
/// only when it is the one that `shownByFirst` saw in the handshake of `first`, and through the
/// local socket, which has no handshake, as the service there reports it.
///
/// Returns the first failure, and does none of the later steps. When `second` already trusts the
/// certificate of `first` by then, the failure says so, as a cause of Code::TrustOneWay.
[[nodiscard]] Common::Error EstablishTrust(Binding::AccessPoint& first,
                                           const HandshakeCertificate& shownByFirst,
                                           Binding::AccessPoint& second, bool mutual);

}  // namespace SecurityManagement
