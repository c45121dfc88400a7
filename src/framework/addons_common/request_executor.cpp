#include "framework/addons_common/request_executor.h"

#include "base/common/format.h"
#include "framework/host_api/environment_options.h"
#include "framework/host_api/option_source.h"
#include "framework/utils/error_codes.h"
#include "messages/addons_common.h"

namespace CommandLine {

bool ContextualRequestExecutor::IsAsync() const {
  return Context.GetOptions().GetEnvironmentOptions().IsAsync();
}

RequestExecutorBase::RequestExecutorBase(ExecutionContext& context)
  : ContextualRequestExecutor(context) {
  Consume(context.GetOptions(), Address);
  // Whoever names a machine means another one than this target, and nothing here could find it.
  if (Address.IsGiven() && !context.GetRemoteAccess().IsCentralizedTarget()) {
    throw Common::Error(Code::AddressNeedsServer,
                        Common::Format(Msg::AddressNeedsServer, Address.GetName()));
  }
}

MachineNames RequestExecutorBase::GetTargetMachines() const {
  return Address.TypedValues();
}

SingleRequestExecutor::SingleRequestExecutor(ExecutionContext& context)
  : RequestExecutorBase(context) {
  if (const MachineNames names = GetTargetMachines(); names && names->size() > 1) {
    throw Common::Error(Code::InvalidArgument,
                        Common::Format(Msg::AddressTakesOneMachine, u"address"));
  }
}

}  // namespace CommandLine
