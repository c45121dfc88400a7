#pragma once

#include "requests/binding/request.h"
#include "requests/wire/messages.h"

namespace Ipc {

/// All that a service gets to see of a request. Throws Common::Error if it cannot be written.
inline CallMessage MakeCallMessage(const Binding::Request& request) {
  return {.ComponentId = request.GetComponentId(),
          .MethodId = request.GetMethodId(),
          .ComponentVersion = request.GetComponentVersion(),
          .Properties = request.GetProperties(),
          .Packet = request.WriteRequestPacket()};
}

}  // namespace Ipc
