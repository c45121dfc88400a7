#include "tests/support/fake_service/server/call.h"

#include "base/common/event.h"

namespace Fake {

void Call::WaitUntilCanceled() const {
  Common::Event canceled;
  const std::stop_callback onCancel(Canceled, [&] { canceled.Set(); });
  canceled.Wait();
}

}  // namespace Fake
