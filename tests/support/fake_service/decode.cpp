/*
 * Reads the arguments back out of a call message by serving its packet as a request, with a
 * handler that only notes whether the ids name the expected method.
 */
#include "tests/support/fake_service/decode.h"

#include "remoting/script/request_script.h"
#include "tests/support/fake_service/server/error_codes.h"
#include "tests/support/fake_service/server/method_key.h"
#include "tests/support/stubs/stub.h"

namespace Fake::Detail {

using Common::Error;

void ReadArguments(const Binding::MethodDescription& method, const Ipc::CallMessage& message,
                   std::span<void* const> arguments) {
  bool isThatCall = false;
  Testing::ServeRequest(method, message.Packet, arguments, [&] {
    isThatCall = MethodKey(message.ComponentId, message.MethodId) == MethodKey(method);
    return Error();
  });
  // The flag is also still false if the handler never ran, so both cases end in this error.
  if (!isThatCall) {
    throw Error(Code::NotThatCall,
                "Not a " + method.Descriptor().RequestElement() + ": " + message.Packet);
  }
}

const Ipc::CallMessage& GetCall(const Core::Script* script) {
  const auto* request = dynamic_cast<const Binding::RequestScript*>(script);
  // A null script ends here too, since dynamic_cast of null gives null.
  if (!request)
    throw Error(Code::NotThatCall, "There is no request script.");
  return request->GetCall();
}

}  // namespace Fake::Detail
