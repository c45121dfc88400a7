#include "remoting/connection/reply_pieces.h"

#include <algorithm>
#include <utility>

#include "requests/wire/errors.h"

namespace Ipc {
namespace {

/// Smaller pieces are not kept apart: a flood of them must cost no more than its bytes.
constexpr std::size_t LargePiece = 64 << 10;

void AppendTo(Bytes& target, ByteView piece) {
  target.insert(target.end(), piece.begin(), piece.end());
}

}  // namespace

void ReplyPieces::Add(Bytes piece) {
  Size += piece.size();
  if (Size > MaxReplySize)
    throw TooLarge(Size, MaxReplySize);
  if (Pieces.empty() || piece.size() >= LargePiece)
    Pieces.push_back(std::move(piece));
  else
    AppendTo(Pieces.back(), piece);
}

void ReplyPieces::Append(ByteView piece, std::size_t following) {
  Size += piece.size();
  if (Size > MaxReplySize)
    throw TooLarge(Size, MaxReplySize);
  if (Pieces.empty())
    Pieces.emplace_back();
  Bytes& joined = Pieces.back();
  // Room for the rest of the frame, whose size its header has given and checked. Growing by half at
  // least keeps a reply of many frames from being copied again for each.
  if (const std::size_t needed = joined.size() + piece.size() + following;
      needed > joined.capacity())
    joined.reserve(std::max(needed, joined.capacity() + joined.capacity() / 2));
  AppendTo(joined, piece);
}

Bytes ReplyPieces::Join() && {
  if (Pieces.size() == 1)
    return std::move(Pieces.front());
  Bytes reply;
  reply.reserve(Size);
  for (Bytes& piece : Pieces)
    AppendTo(reply, std::exchange(piece, {}));
  return reply;
}

}  // namespace Ipc
