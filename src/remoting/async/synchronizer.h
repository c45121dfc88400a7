#pragma once

#include "remoting/async/waiting_handler.h"

namespace Async {

/// Makes a blocking call of an asynchronous one:
///
///     const Error result = Synchronizer().Run([&](ActionHandler& handler) {
///       return office.OpenStaticView(spec, reader, handler);
///     });
class Synchronizer final : public WaitingHandler {
public:
  /// Runs `action` and keeps its job until it has ended. What the action throws is not caught.
  Common::Error Run(const Action& action) {
    const JobPtr job = action(*this);
    return Wait();
  }
};

}  // namespace Async
