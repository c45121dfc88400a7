#include "requests/access/unanswered.h"

#include "requests/binding/error_codes.h"
#include "requests/wire/errors.h"

namespace Binding {

bool IsUnanswered(const Common::Error& outcome) {
  // Further down the chain, they would be the service's own trouble with another one.
  const Common::ErrorCode head = outcome.GetCode();
  return IsConnectionLost(outcome) || head == Code::UnreadableReply ||
         head == Ipc::Code::Interrupted;
}

bool IsConnectionLost(const Common::Error& outcome) {
  return outcome.GetCode() == Ipc::Code::ConnectionLost;
}

}  // namespace Binding
