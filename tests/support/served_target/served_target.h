/*
 * Gives a test a fake service on a socket in a temporary folder, and two targets that reach it
 * from the same process. The order of the members matters, as they are built from top to bottom:
 * the folder and the variables come before Environment, and the service before the model, tree and
 * archives built on it. Destruction runs the other way, so the variables are restored after the
 * targets and the service are gone.
 */
#pragma once

#include <gmock/gmock.h>

#include "host/remote/service_access.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Testing {

/// The host's own target, in this process, on a fake service with archives.
class ServedTarget : public testing::Test {
protected:
  // Runs after the members are built, so the service starts to listen when the targets already
  // exist. The path must be the one in HALVANE_SOCKET.
  ServedTarget() { Service.ListenOnSocket(Folder / "socket"); }

private:
  const TemporaryFolder Folder;
  const ScopedVariable Socket{"HALVANE_SOCKET", Folder / "socket"};
  const ScopedVariable ObscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  const DefaultEnvironment Environment;
  Host::Console Screen{-1, -1, -1};

protected:
  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::Activities Work{Service, Model};
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Common::ShownLine Line;
  Host::ServiceAccess Target{{Environment.GetServiceKind(), Environment.GetConnectionSettings()},
                             Environment,
                             Screen,
                             Line};
  /// The same service, taken for a management server.
  Host::ServiceAccess ServerTarget{
      {CommandLine::ServiceKind::ManagementServer, Environment.GetConnectionSettings()},
      Environment,
      Screen,
      Line};
};

}  // namespace Testing
