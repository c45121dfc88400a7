/*
 * Keeps the process's service as a non-owning atomic pointer, null until one is installed.
 */
#include "remoting/async/service.h"

#include <atomic>

namespace Async {
namespace {

constinit std::atomic<Service*> Installed = nullptr;

}  // namespace

Service* GetAsyncService() {
  return Installed;
}

void SetAsyncService(Service* service) {
  Installed = service;
}

}  // namespace Async
