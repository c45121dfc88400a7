/*
 * Runs each request over the one connection held, and turns a run that failed into an exception
 * for the caller.
 */
#include "domains/disk_new_view/held_manager.h"

#include "requests/access/run_request.h"

namespace DiskManagement {

HeldManager::HeldManager(std::shared_ptr<Binding::AccessPoint> connection)
  : Connection(std::move(connection)) {}

void HeldManager::Run(Binding::RequestPtr request) const {
  Binding::Detail::RunRequestScript(*Connection, std::move(request)).ThrowIfFailed();
}

}  // namespace DiskManagement
