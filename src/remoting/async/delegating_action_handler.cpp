/*
 * Transforms a result, then completes the wrapped handler outside the try, so that handler's own
 * exceptions are not caught here.
 */
#include "remoting/async/delegating_action_handler.h"

namespace Async {

void DelegatingActionHandler::Completed(const Common::Error& result) {
  Common::Error outcome;
  try {
    outcome = TransformResult(result);
  } catch (const Common::Error& thrown) {
    outcome = Common::Error(thrown).SetNested(result);
  }
  Handler.Completed(outcome);
}

}  // namespace Async
