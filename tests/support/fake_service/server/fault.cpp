#include "tests/support/fake_service/server/fault.h"

#include "requests/wire/payload.h"

namespace Fake {

Ipc::Bytes Spoil(Fault fault, Ipc::FrameType type, Ipc::CallId call, Ipc::ByteView payload) {
  const Ipc::ByteView nonsense = Ipc::AsBytes("<Not what the protocol has in mind\xFF");
  switch (fault) {
    case Fault::Cut: {
      Ipc::Bytes frame = Ipc::EncodeFrame(type, call, payload);
      frame.resize(frame.size() / 2);
      return frame;
    }
    case Fault::Oversize:
      return Ipc::PayloadWriter()
          .Number(std::uint32_t{Ipc::MaxPayloadSize + 1})
          .Number(static_cast<std::uint8_t>(type))
          .Number(call)
          .Take();
    case Fault::Garbage:
      return {nonsense.begin(), nonsense.end()};
    case Fault::Garble:
      return Ipc::EncodeFrame(type, call, nonsense);
    case Fault::Drop:
    case Fault::Freeze:
      break;
  }
  return {};
}

}  // namespace Fake
