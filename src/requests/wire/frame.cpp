#include "requests/wire/frame.h"

#include <algorithm>
#include <utility>

#include "requests/wire/errors.h"
#include "requests/wire/payload.h"

namespace Ipc {
namespace {

void CheckPayloadSize(std::size_t size) {
  if (size > MaxPayloadSize)
    throw TooLarge(size, MaxPayloadSize);
}

/// Moves bytes from `input` until `target` has `size` of them. Returns whether it has.
bool Fill(Bytes& target, std::size_t size, ByteView& input) {
  const ByteView taken = input.first(std::min(size - target.size(), input.size()));
  target.insert(target.end(), taken.begin(), taken.end());
  input = input.subspan(taken.size());
  return target.size() == size;
}

}  // namespace

Bytes EncodeFrame(FrameType type, CallId call, ByteView payload) {
  return EncodeFrameStart(type, call, payload.size(), payload);
}

Bytes EncodeFrameStart(FrameType type, CallId call, std::size_t payloadSize, ByteView first) {
  CheckPayloadSize(payloadSize);
  return PayloadWriter()
      .Number(static_cast<std::uint32_t>(payloadSize))
      .Number(static_cast<std::uint8_t>(type))
      .Number(call)
      .Rest(first)
      .Take();
}

std::optional<Frame> FrameDecoder::Feed(ByteView& input) {
  if (Header.size() < FrameHeaderSize) {
    if (!Fill(Header, FrameHeaderSize, input))
      return std::nullopt;
    StartFrame();
    if (Current.IsPiece)
      return TakePiece(input);
  }
  if (Current.IsPiece)
    return TakePiece(input);
  if (!Fill(Current.Payload, PayloadSize, input))
    return std::nullopt;
  Header.clear();
  return std::exchange(Current, {});
}

std::optional<Frame> FrameDecoder::TakePiece(ByteView& input) {
  const ByteView piece = input.first(std::min(PayloadSize, input.size()));
  input = input.subspan(piece.size());
  PayloadSize -= piece.size();
  if (piece.empty() && PayloadSize != 0)
    return std::nullopt;
  Frame frame{.Type = Current.Type,
              .Call = Current.Call,
              .Piece = piece,
              .IsPiece = true,
              .EndsFrame = PayloadSize == 0,
              .Left = PayloadSize};
  if (frame.EndsFrame) {
    Header.clear();
    Current = {};
  }
  return frame;
}

void FrameDecoder::StartFrame() {
  PayloadReader header(Header);
  PayloadSize = header.Number<std::uint32_t>();
  Current.Type = FrameType{header.Number<std::uint8_t>()};
  Current.Call = header.Number<CallId>();
  if (Current.Type < FrameType::Hello || Current.Type > FrameType::Rest)
    throw ProtocolViolation();
  CheckPayloadSize(PayloadSize);
  Current.IsPiece = RepliesInPieces &&
                    (Current.Type == FrameType::Reply || Current.Type == FrameType::ReplyPiece);
  if (!Current.IsPiece)
    Current.Payload.reserve(PayloadSize);
}

}  // namespace Ipc
