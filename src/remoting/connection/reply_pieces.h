#pragma once

#include <cstddef>
#include <vector>

#include "requests/wire/bytes.h"

namespace Ipc {

/// The pieces of one reply may add up to this much.
inline constexpr std::size_t MaxReplySize = 1 << 30;

/// Collects the pieces of a reply. They are joined only at the end, because a buffer that grew with
/// each piece would copy a large reply several times.
class ReplyPieces {
public:
  /// Throws when the reply would be larger than MaxReplySize.
  void Add(Bytes piece);
  /// The same, for bytes that are only lent, which so many more of the same frame follow: room is
  /// made for them at once, so that the bytes are copied once.
  void Append(ByteView piece, std::size_t following = 0);
  Bytes Join() &&;

private:
  std::vector<Bytes> Pieces;
  std::size_t Size = 0;
};

}  // namespace Ipc
