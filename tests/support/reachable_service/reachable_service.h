#pragma once

#include <memory>
#include <ostream>

#include "remoting/connect/connect.h"
#include "tests/support/fake_service/fake_service.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Testing {

enum class Transport { Socket, Tls };

/// For `testing::ValuesIn` and `testing::PrintToStringParamName`.
inline constexpr Transport BothTransports[] = {Transport::Socket, Transport::Tls};
std::ostream& operator<<(std::ostream& out, Transport transport);

/// A fake service that is listening where this process and its children find it: with
/// Transport::Socket it is "localhost" for as long as it lives.
class ReachableService : public Fake::FakeService {
public:
  explicit ReachableService(Transport transport = Transport::Socket);
  ~ReachableService() override;

  const std::string& GetHost() const { return Host; }

  /// A plain connection without a logon. Throws Common::Error.
  std::shared_ptr<Binding::AccessPoint> Connect(
      std::uint32_t serviceId = Binding::ServiceId::ManagedMachine,
      const Binding::StatusHandlerPtr& handler = {}) const;

private:
  TemporaryFolder Folder;
  std::optional<ScopedVariable> SocketVariable;
  std::string Host = "localhost";
};

}  // namespace Testing
