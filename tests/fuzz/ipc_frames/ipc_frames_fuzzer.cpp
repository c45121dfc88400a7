// The input is what a peer sends over a connection.

#include <algorithm>

#include "requests/wire/frame.h"
#include "requests/wire/messages.h"
#include "requests/wire/rest.h"
#include "tests/fuzz/support/target.h"

using namespace Ipc;
using Fuzz::Require;
using Fuzz::UnlessRefused;

namespace {

/// The frames before the first fault, when the bytes arrive in pieces of this size.
std::vector<Frame> DecodeFrames(ByteView stream, std::size_t pieceSize) {
  // Kept outside the lambda, so that the frames gathered before a refusal are still returned.
  std::vector<Frame> frames;
  UnlessRefused([&] {
    FrameDecoder decoder;
    // For a stream that is not empty, a piece size of 0 would never move start on. The empty
    // stream does come with size 0, but then the body never runs.
    for (std::size_t start = 0; start < stream.size(); start += pieceSize) {
      ByteView piece = stream.subspan(start, std::min(pieceSize, stream.size() - start));
      // One piece can complete several frames, so it is fed until no frame comes out. The decoder
      // outlives the pieces, which lets a frame span them.
      while (auto frame = decoder.Feed(piece))
        frames.push_back(std::move(*frame));
    }
  });
  return frames;
}

Bytes EncodeFrames(const std::vector<Frame>& frames) {
  Bytes stream;
  for (const Frame& frame : frames)
    std::ranges::copy(EncodeFrame(frame.Type, frame.Call, frame.Payload),
                      std::back_inserter(stream));
  return stream;
}

template <typename Decode, typename Encode>
void CheckMessage(ByteView payload, Decode decode, Encode encode) {
  // A refused payload is an accepted outcome and ends the check. The second decode, below, stands
  // outside UnlessRefused, because bytes that encode has written must not be refused.
  const auto message = UnlessRefused([&] { return decode(payload); });
  if (!message)
    return;
  const Bytes written = encode(*message);
  Require(encode(decode(written)) == written, "a written message reads back");
}

void CheckPayload(const Frame& frame) {
  switch (frame.Type) {
    case FrameType::Hello:
      return CheckMessage(frame.Payload, DecodeHello, EncodeHello);
    case FrameType::Call:
      return CheckMessage(frame.Payload, DecodeCall, EncodeCall);
    case FrameType::Rest:
      return CheckMessage(frame.Payload, DecodeRest, EncodeRest);
    case FrameType::Failure:
      return CheckMessage(frame.Payload, DecodeFailure, [](const Common::Error& error) {
        Require(bool(error), "a failure is never success");
        return EncodeFailure(error);
      });
    case FrameType::Reply:
      return CheckMessage(frame.Payload, DecodeVersionRange, EncodeVersionRange);
    // Types without a case of their own have their payload read as a number.
    default:
      return CheckMessage(frame.Payload, DecodeNumber, EncodeNumber);
  }
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  const ByteView stream = AsBytes(input);
  const std::vector<Frame> frames = DecodeFrames(stream, stream.size());
  const Bytes written = EncodeFrames(frames);
  // A prefix is enough, since the input may end in an incomplete or refused frame, which adds
  // nothing to the list.
  Require(input.starts_with(AsText(written)), "the frames are the bytes that came");

  // Runs from 1 to 2 * FrameHeaderSize and is never 0: an input of 2 * FrameHeaderSize bytes gives
  // 1, and one a byte shorter gives 2 * FrameHeaderSize. Small pieces split headers as well as
  // payloads.
  const std::size_t smallPiece = 1 + input.size() % (2 * FrameHeaderSize);
  Require(EncodeFrames(DecodeFrames(stream, smallPiece)) == written,
          "it does not matter how the bytes are divided");
  std::ranges::for_each(frames, CheckPayload);
}
