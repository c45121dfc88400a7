#include "base/common/fingerprint_set.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/common/random.h"

namespace Common {
namespace {

/// The first bits of one fingerprint choose a shard; the other 64 are kept in it. A shard grows
/// alone, so the set never holds two copies of all its fingerprints at once.
constexpr int ShardBits = 8;
constexpr std::size_t ShardCount = std::size_t{1} << ShardBits;
constexpr std::size_t FirstSlots = 8;
/// A shard grows by half again when it would be fuller than 7/8.
constexpr std::size_t FullNumerator = 7;
constexpr std::size_t FullDenominator = 8;
/// A slot that holds no fingerprint.
constexpr std::uint64_t Empty = 0;

using Secret = std::array<std::uint64_t, 4>;

const Secret& TheSecret() {
  static const Secret secret = [] {
    Secret drawn;
    GetRandomBytes(std::as_writable_bytes(std::span(drawn)));
    return drawn;
  }();
  return secret;
}

/// Both halves of the product, folded together.
std::uint64_t Fold(std::uint64_t left, std::uint64_t right) {
  const unsigned __int128 product = static_cast<unsigned __int128>(left) * right;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

template <typename Word>
Word Load(const std::byte* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

/// Two lanes, each keyed by two words of the secret, take the item sixteen bytes at a time: each
/// folds the product of two words of the item, one of them mixed with what the lane holds.
class Fingerprinter {
public:
  /// A block of its length, then its bytes, sixteen at a time: the lengths tell where each part
  /// ends. The last block of fewer reads its bytes as overlapping words, which for a length that
  /// is known tell its bytes apart as well as a copy filled with zeros does, and cost no call.
  void Take(std::span<const std::byte> bytes) {
    const std::size_t length = bytes.size();
    const std::byte* at = bytes.data();
    const std::byte* const end = at + length;
    std::uint64_t words[2];
    std::uint64_t tail[2] = {0, 0};
    const std::size_t left = length % sizeof words;
    const std::byte* const last = end - left;
    if (left >= 8) {
      tail[0] = Load<std::uint64_t>(last);
      tail[1] = Load<std::uint64_t>(end - 8);
    } else if (left >= 4) {
      tail[0] = Load<std::uint32_t>(last) | std::uint64_t{Load<std::uint32_t>(end - 4)} << 32;
    } else if (left > 0) {
      tail[0] = std::to_integer<std::uint64_t>(last[0]) |
                std::to_integer<std::uint64_t>(last[left / 2]) << 8 |
                std::to_integer<std::uint64_t>(end[-1]) << 16;
    }
    Take(std::uint64_t{length}, 0);
    for (; at != last; at += sizeof words) {
      std::memcpy(words, at, sizeof words);
      Take(words[0], words[1]);
    }
    if (left > 0)
      Take(tail[0], tail[1]);
  }

  std::size_t GetShard() const { return Fold(Shard, Key[1]) >> (64 - ShardBits); }

  /// Never Empty.
  std::uint64_t GetKept() const {
    const std::uint64_t kept = Fold(Kept, Key[3]);
    return kept == Empty ? 1 : kept;
  }

private:
  void Take(std::uint64_t first, std::uint64_t second) {
    Shard = Fold(first ^ Key[0] ^ Shard, second ^ Key[1]);
    Kept = Fold(first ^ Key[2], second ^ Key[3] ^ Kept);
  }

  const Secret& Key = TheSecret();
  std::uint64_t Shard = Key[0];
  std::uint64_t Kept = Key[2];
};

/// Where in so many slots the search for a fingerprint begins.
std::size_t FirstSlot(std::uint64_t kept, std::size_t slots) {
  return static_cast<std::size_t>((static_cast<unsigned __int128>(kept) * slots) >> 64);
}

}  // namespace

/// Open addressing: a fingerprint is in the first slot from its own on that is empty or holds it.
struct FingerprintSet::Shard {
  std::vector<std::uint64_t> Slots;
  std::size_t Count = 0;

  bool Add(std::uint64_t kept) {
    if ((Count + 1) * FullDenominator > Slots.size() * FullNumerator)
      Grow();
    if (!Place(Slots, kept))
      return false;
    ++Count;
    return true;
  }

  bool Holds(std::uint64_t kept) const {
    if (Slots.empty())
      return false;
    for (std::size_t slot = FirstSlot(kept, Slots.size());;) {
      if (Slots[slot] == kept)
        return true;
      if (Slots[slot] == Empty)
        return false;
      if (++slot == Slots.size())
        slot = 0;
    }
  }

  static bool Place(std::vector<std::uint64_t>& slots, std::uint64_t kept) {
    for (std::size_t slot = FirstSlot(kept, slots.size());;) {
      if (slots[slot] == kept)
        return false;
      if (slots[slot] == Empty) {
        slots[slot] = kept;
        return true;
      }
      if (++slot == slots.size())
        slot = 0;
    }
  }

  void Grow() {
    std::vector<std::uint64_t> grown(Slots.empty() ? FirstSlots : Slots.size() + Slots.size() / 2,
                                     Empty);
    for (const std::uint64_t kept : Slots) {
      if (kept != Empty)
        Place(grown, kept);
    }
    Slots = std::move(grown);
  }
};

FingerprintSet::FingerprintSet() = default;
FingerprintSet::~FingerprintSet() = default;

FingerprintSet::Fingerprint FingerprintSet::Of(std::initializer_list<Part> parts) {
  Fingerprinter fingerprint;
  for (const Part part : parts)
    fingerprint.Take(part);
  return {.Shard = fingerprint.GetShard(), .Kept = fingerprint.GetKept()};
}

void FingerprintSet::Expect(const Fingerprint& fingerprint) const {
  if (!Shards)
    return;
  const std::vector<std::uint64_t>& slots = Shards[fingerprint.Shard].Slots;
  if (!slots.empty())
    __builtin_prefetch(&slots[FirstSlot(fingerprint.Kept, slots.size())]);
}

bool FingerprintSet::Add(const Fingerprint& fingerprint) {
  if (!Shards)
    Shards = std::make_unique<Shard[]>(ShardCount);
  return Shards[fingerprint.Shard].Add(fingerprint.Kept);
}

bool FingerprintSet::Holds(const Fingerprint& fingerprint) const {
  return Shards && Shards[fingerprint.Shard].Holds(fingerprint.Kept);
}

void FingerprintSet::Clear() {
  Shards.reset();
}

}  // namespace Common
