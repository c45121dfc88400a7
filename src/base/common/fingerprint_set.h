#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace Common {

/// Tells whether an item has come before, keeping a fingerprint of each item instead of the item:
/// from 9 to 14 bytes an item in a large set, however long the items.
///
/// An item that has come is always known again. An item that has not come is taken for one that
/// has only when its fingerprint of 72 bits is that of another: of n items, the chance that any
/// two share one is about n² / 2^73, one in ten thousand million for a million items. The
/// fingerprints are keyed by a secret drawn once in each process, so two items that share a
/// fingerprint in one run share none in the next.
class FingerprintSet {
public:
  /// The bytes of one part of an item.
  using Part = std::span<const std::byte>;

  FingerprintSet();
  ~FingerprintSet();
  FingerprintSet(const FingerprintSet&) = delete;
  FingerprintSet& operator=(const FingerprintSet&) = delete;

  /// The fingerprint of the item made of these parts, which are told apart by their lengths:
  /// ("ab", "c") and ("a", "bc") are two items.
  struct Fingerprint {
    std::size_t Shard = 0;
    std::uint64_t Kept = 0;
  };
  static Fingerprint Of(std::initializer_list<Part> parts);

  /// Asks for the memory where Add will look for the fingerprint: in a large set it is seldom at
  /// hand, and the work done before Add hides the wait for it.
  void Expect(const Fingerprint& fingerprint) const;

  /// False when the item has come before.
  bool Add(const Fingerprint& fingerprint);

  /// Whether the item has come before, adding nothing.
  bool Holds(const Fingerprint& fingerprint) const;

  /// Forgets every item, and lets go of the memory of them.
  void Clear();

private:
  struct Shard;

  /// Made on the first item, so that a set that stays empty costs nothing.
  std::unique_ptr<Shard[]> Shards;
};

}  // namespace Common
