#pragma once

#include <set>
#include <string>
#include <utility>

#include "core/network/ssl/check_certificate_callback.h"
#include "enterprise/common/ipc/access/access_point.h"

namespace SecurityManagement {

/// The milliseconds that each request of a registration may take.
inline constexpr std::uint32_t RegistrationTimeout = 120'000;

/// Makes a service trust each certificate that it is shown, once for each address and service.
/// It rejects none: ask it afterwards how that went. For one connecting thread at a time.
class CertificatesRegistratorCallback final : public Network::CheckCertificateCallback {
public:
  explicit CertificatesRegistratorCallback(Binding::AccessPoint& truster) : Truster(truster) {}

  bool CheckCertificate(const Network::CertificateObject& certificate,
                        const Network::ConnectionInfo& connection) override;

  bool HasRegisteredAny() const { return !Registered.empty(); }
  /// Of the latest attempt; success when there was none.
  const Common::Error& GetOutcome() const { return Outcome; }

private:
  Binding::AccessPoint& Truster;
  std::set<std::pair<std::u16string, std::uint32_t>> Registered;
  Common::Error Outcome;
};

}  // namespace SecurityManagement
