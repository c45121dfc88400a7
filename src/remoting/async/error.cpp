/*
 * Creates and recognizes the results that jobs share.
 */
#include "remoting/async/error.h"

#include "base/common/immortal.h"
#include "messages/async.h"

namespace Async {

Common::Error CanceledError(Common::ErrorLocation location) {
  return {Code::Canceled, Msg::AsyncOperationCanceled, location};
}

bool IsCanceled(const Common::Error& result) {
  return static_cast<bool>(result.Find(Code::Canceled));
}

Common::Error Detail::GetDefaultJobError() {
  // Built on first use, once even if several threads arrive together; each caller receives its own
  // copy.
  static Common::Immortal<const Common::Error> error(
      Common::Error(Code::InvalidResult, Msg::AsyncInvalidResult));
  return *error;
}

}  // namespace Async
