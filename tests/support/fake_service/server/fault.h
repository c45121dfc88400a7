#pragma once

#include "requests/wire/frame.h"

namespace Fake {

/// What a broken service does in place of sending a frame.
enum class Fault {
  Drop,      ///< Closes the connection.
  Cut,       ///< Sends the first half of the frame, and closes.
  Oversize,  ///< Announces a frame one byte over the limit, and closes.
  Garbage,   ///< Sends bytes that are no frame, and closes.
  Garble,    ///< Sends the frame with nonsense for its payload, and goes on.
  Freeze,    ///< Neither reads nor writes any more, but stays connected.
};

/// The bytes that go out instead of the frame.
Ipc::Bytes Spoil(Fault fault, Ipc::FrameType type, Ipc::CallId call, Ipc::ByteView payload);

}  // namespace Fake
