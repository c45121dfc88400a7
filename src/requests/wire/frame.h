#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "requests/wire/bytes.h"

namespace Ipc {

/// docs/wire.md says what each kind of frame carries and who may send it when.
enum class FrameType : std::uint8_t {
  Hello = 1,
  Accept = 2,
  Failure = 3,
  Call = 4,
  Reply = 5,
  ReplyPiece = 6,
  Progress = 7,
  Cancel = 8,
  VersionQuery = 9,
  Ping = 10,
  Pong = 11,
  Rest = 12,
};

using CallId = std::uint32_t;

/// The id of frames that concern the connection as a whole.
inline constexpr CallId NoCall = 0;

inline constexpr std::size_t FrameHeaderSize = 9;
inline constexpr std::size_t MaxPayloadSize = 32 << 20;

struct Frame {
  FrameType Type{};
  CallId Call = NoCall;
  Bytes Payload;
  /// Of a frame that comes in pieces, in the place of Payload: the next piece, which the decoder's
  /// input holds, and whether it is the last one.
  ByteView Piece;
  bool IsPiece = false;
  bool EndsFrame = true;
  /// Of a piece: how many bytes of the payload follow it.
  std::size_t Left = 0;
};

/// The bytes of one frame. Throws Code::FrameTooLarge.
Bytes EncodeFrame(FrameType type, CallId call, ByteView payload = {});

/// The header of a frame whose payload has `payloadSize` bytes, followed by `first`, the payload's
/// first bytes; the rest of the payload is to follow it. Throws Code::FrameTooLarge.
Bytes EncodeFrameStart(FrameType type, CallId call, std::size_t payloadSize, ByteView first);

/// Cuts a byte stream into frames, however the bytes are divided among the calls.
class FrameDecoder {
public:
  /// From now on the payloads of Reply and ReplyPiece frames come as pieces, each as soon as bytes
  /// of it are there, once the header has been checked.
  void TakeRepliesInPieces() { RepliesInPieces = true; }

  /// Takes bytes from the front of `input`, up to the end of one frame, and returns that frame once
  /// it is whole, or the piece of it that `input` held. A bad header throws Code::FrameTooLarge or
  /// Code::ProtocolViolation before any memory is set aside for its payload.
  std::optional<Frame> Feed(ByteView& input);

  /// True when some, but not all, of a frame has been taken.
  bool IsInsideFrame() const { return !Header.empty(); }

private:
  void StartFrame();
  std::optional<Frame> TakePiece(ByteView& input);

  bool RepliesInPieces = false;
  Bytes Header;
  std::size_t PayloadSize = 0;
  Frame Current;
};

}  // namespace Ipc
