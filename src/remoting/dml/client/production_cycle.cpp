/*
 * Runs a cyclic action on an object that holds itself until that action completes.
 */
#include "remoting/dml/client/production_cycle.h"

#include "remoting/async/cyclic_runner.h"

namespace Dml::Client {

std::shared_ptr<ProductionCycle> ProductionCycle::Start(Async::Action pass) {
  const auto cycle = std::make_shared<ProductionCycle>();
  // Set before Perform, so that a completion finds it however early it comes.
  cycle->Self = cycle;
  cycle->Control.Perform(Async::MakeCyclicAction(std::move(pass)), *cycle);
  return cycle;
}

void ProductionCycle::Completed(const Common::Error&) {
  // The local may hold the last reference, so the object lives until this body ends.
  const auto self = std::move(Self);
}

}  // namespace Dml::Client
