/*
 * Builds the errors that are made in more than one place: one nests what a callback threw, the
 * other traces at debug level.
 */
#include "remoting/dml/errors.h"

#include "messages/dml.h"

namespace Dml {

Common::Error CallbackError(const Common::Error& thrown) {
  return Common::Error(Code::CallbackFailed, "Exception from callback.").SetNested(thrown);
}

Common::Error ViewClosedError(Common::ErrorLocation location) {
  return Common::Error(Code::ViewClosed, Msg::DmlViewClosed, location).SetDebugTraceLevel();
}

}  // namespace Dml
