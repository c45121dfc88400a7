#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "files/file/unix/unnamed_file.h"

// Records that wait in the order they came, and are read back told apart from their twins.

namespace FileSystem {

/// Records of 16 bytes, kept in the order they came in a memory that hardly grows with them: beyond
/// a bound they wait in an UnnamedFile of the user's runtime folder, made when it is first needed.
/// Once the last has come, they are read back in that order, each told apart from the twins of an
/// earlier one: a first reading fills a filter of two bytes a record that tells the records that
/// may have come before, and keeps those, sorted, each once, and the reading back holds each
/// record that may be one of those to them alone. The first reads them all once for each 131,072
/// of them, taking a slice of them each time, so that its filter holds about 256 kB at the most.
/// Not safe on several threads.
class TwinSpool {
public:
  using Record = std::array<std::uint64_t, 2>;

  /// A record read back, and whether one equal to it came before it.
  struct Read {
    Record Value;
    bool Twin = false;
  };

  /// Keeps up to `memoryBound` records in memory before they go to the file.
  explicit TwinSpool(std::size_t memoryBound);
  ~TwinSpool();
  TwinSpool(const TwinSpool&) = delete;
  TwinSpool& operator=(const TwinSpool&) = delete;

  /// While the records come. Throws the errors of the file.
  void Push(const Record& record);
  /// The records that have come.
  std::size_t Size() const { return InFile + Memory.size(); }
  /// After the last record, before the first Next. Throws the errors of the file.
  void Close();
  /// The next record, from the first on; none after the last. Throws the errors of the file.
  std::optional<Read> Next();

private:
  class Filter;
  /// Whether the record has come before, as Next meets them in their order.
  bool IsTwin(const Record& record);
  /// Each record, in order, from the first.
  template <typename Visit>
  void ForEachRecord(const Visit& visit);
  /// Reading from the first record again.
  void Rewind();
  /// The next record, from the file or from memory; none at the end.
  std::optional<Record> NextRecord();

  const std::size_t MemoryBound;
  std::vector<Record> Memory;
  std::optional<UnnamedFile> File;
  std::size_t InFile = 0;
  std::size_t ReadFromFile = 0;
  std::size_t ReadFromMemory = 0;
  /// The block of the file that NextRecord is reading.
  std::vector<Record> Block;
  std::size_t InBlock = 0;

  /// The records that the filter of all took for twins, sorted, each once, a bit of each among 64
  /// for each (so many bits, as a power of two), and whether each has been read.
  std::vector<Record> Twins;
  std::vector<std::uint64_t> MayBeTwin;
  int MayBeTwinBits = 0;
  std::vector<bool> Taken;
};

}  // namespace FileSystem
