#include "domains/item_tree/common/job_result.h"

#include "remoting/async/error.h"
#include "remoting/async/synchronizer.h"

namespace Gtob::Gxt {

namespace {

bool IsWrapper(const Common::Error& error) {
  const Common::ErrorCode code = error.GetCode();
  return (code == Async::Code::JobFailed || code == Async::Code::Exception) && error.GetNested();
}

}  // namespace

Common::Error GetCause(Common::Error result) {
  while (IsWrapper(result))
    result = result.GetNested();
  return result;
}

Common::Error RunToEnd(const Async::Action& action) {
  return GetCause(Async::Synchronizer().Run(action));
}

}  // namespace Gtob::Gxt
