#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_service/contradiction.h"
#include "tests/support/fake_service/echo.h"
#include "tests/support/fake_service/server/authority.h"
#include "types/machine.h"

namespace Sample {

/// The machines "alpha" and "beta", which the management server manages and a client reaches with
/// --address. Each is a machine like the one behind the socket, with vaults and activities of its
/// own, and listens over TLS on 127.0.0.1, on a port that it takes when it starts. Safe on any
/// thread.
class ManagedMachines {
public:
  /// `server` signs the tickets that they take.
  explicit ManagedMachines(const Fake::Authority& server);
  ~ManagedMachines();

  /// As the management server registers them, at the address where each listens.
  std::vector<MachineManagement::Machine> Describe() const;
  /// A line for each call that has come to one of them since the last time, as DescribeCall
  /// writes it, after the machine's name: "alpha: LocationManager.GetLocationsUri (154.1)".
  std::vector<std::string> TakeCalls(const std::u16string& home);
  /// Each answers as Machine::Contradict says.
  void Contradict(Fake::Contradiction how);
  /// Each answers as Machine::AnswerWithOtherChoices says.
  void AnswerWithOtherChoices();
  /// Each answers as Machine::EchoSecrets says.
  void EchoSecrets(Fake::Echo how);

private:
  /// A Sample::Machine, named apart from the records of machines.
  class Member;

  std::vector<std::unique_ptr<Member>> All;
};

}  // namespace Sample
