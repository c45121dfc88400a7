#pragma once

#include <memory>

#include "remoting/async/job_control.h"

namespace Dml::Client {

/// Runs an action again and again, until it fails or is canceled. The cycle keeps itself alive
/// while it runs, so that nobody has to wait for its end: its owner may go away inside a pass.
class ProductionCycle final : private Async::ActionHandler {
public:
  static std::shared_ptr<ProductionCycle> Start(Async::Action pass);

  void Cancel() { Control.Cancel(); }

private:
  void Completed(const Common::Error& result) override;

  Async::JobControl Control;
  std::shared_ptr<ProductionCycle> Self;
};

}  // namespace Dml::Client
