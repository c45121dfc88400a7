#include "files/file/unix/twin_spool.h"

#include <algorithm>
#include <bit>
#include <span>

namespace FileSystem {

namespace {

std::uint64_t Mix(std::uint64_t value) {
  value = (value ^ (value >> 31)) * 0x7FB5D329728EA185u;
  value = (value ^ (value >> 27)) * 0x81DADEF4BC2DD44Du;
  return value ^ (value >> 33);
}

/// The first read takes the records in slices, each of about so many, one slice at a time, so
/// that its filter holds a slice and not all of them: a twin falls in the slice of its record.
constexpr std::size_t SliceRecords = std::size_t{1} << 17;

/// The record's words in one, by a product whose high bits spread records that count up in one
/// field, and which the filter's hash does not follow: a few instructions, for the first reading
/// takes each record by it once in each slice, and the reading back once more.
std::uint64_t Spread(const TwinSpool::Record& record) {
  return (record[0] ^ std::rotl(record[1], 32)) * 0x9E3779B97F4A7C15u;
}

/// The high bits of a spread, as many as `bits` says: 0 to 64.
std::uint64_t HighBits(std::uint64_t spread, int bits) {
  return bits == 0 ? 0 : spread >> (64 - bits);
}

}  // namespace

/// Tells of a record that it may have been seen, or surely has not, from a few bits of it: a filter
/// of Bloom's kind, of two bytes a record, which takes about one record in four hundred for one
/// seen before: four of its bits for each record, where eight would take one in two thousand, for
/// each bit costs every record, and each record taken only a place in a short list.
class TwinSpool::Filter {
public:
  explicit Filter(std::size_t count) : Words(count * BitsPerRecord / 64 + 1) {}

  /// Whether it may have been seen before, which it now has.
  bool Add(const Record& record) {
    const Probe probe(record, Words.size());
    bool seen = true;
    for (std::uint64_t at = 0; at < Probes; ++at) {
      const std::size_t bit = probe.Bit(at);
      std::uint64_t& word = Words[bit / 64];
      const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
      seen = seen && (word & mask) != 0;
      word |= mask;
    }
    return seen;
  }

  /// As it was made.
  void Clear() { std::ranges::fill(Words, 0); }

private:
  static constexpr std::size_t BitsPerRecord = 16;
  static constexpr std::uint64_t Probes = 4;

  /// The bits of a record, from two hashes of all its bytes, which spread records that count up in
  /// one field as well as random ones.
  class Probe {
  public:
    Probe(const Record& record, std::size_t words)
      : First(Mix(record[0] ^ Mix(record[1]))),
        Step(Mix(First ^ record[1]) | 1),
        Bits(static_cast<unsigned __int128>(words) * 64) {}

    std::size_t Bit(std::uint64_t probe) const {
      return static_cast<std::size_t>((First + probe * Step) * Bits >> 64);
    }

  private:
    const std::uint64_t First;
    const std::uint64_t Step;
    const unsigned __int128 Bits;
  };

  std::vector<std::uint64_t> Words;
};

TwinSpool::TwinSpool(std::size_t memoryBound) : MemoryBound(memoryBound) {}
TwinSpool::~TwinSpool() = default;

void TwinSpool::Push(const Record& record) {
  Memory.push_back(record);
  if (Memory.size() < MemoryBound)
    return;
  if (!File)
    File.emplace();
  File->Write(std::as_bytes(std::span(Memory)));
  InFile += Memory.size();
  Memory.clear();
}

template <typename Visit>
void TwinSpool::ForEachRecord(const Visit& visit) {
  Rewind();
  for (; ReadFromFile < InFile; ReadFromFile += Block.size()) {
    Block.resize(std::min(MemoryBound, InFile - ReadFromFile));
    const std::size_t read = File->Read(std::as_writable_bytes(std::span(Block)));
    // Nothing but this spool writes the file.
    Block.resize(read / sizeof(Record));
    if (Block.empty())
      break;
    for (const Record& record : Block)
      visit(record);
  }
  for (const Record& record : Memory)
    visit(record);
}

void TwinSpool::Close() {
  {
    // As many slices as a power of two, so that the high bits of a spread tell a record's.
    const std::size_t needed = (Size() + SliceRecords - 1) / SliceRecords;
    const std::size_t slices = needed == 0 ? 0 : std::bit_ceil(needed);
    const int sliceBits = slices <= 1 ? 0 : std::countr_zero(slices);
    Filter arrived(std::min(Size(), SliceRecords));
    for (std::size_t slice = 0; slice < slices; ++slice) {
      if (slice > 0)
        arrived.Clear();
      ForEachRecord([&](const Record& record) {
        if (HighBits(Spread(record), sliceBits) == slice && arrived.Add(record))
          Twins.push_back(record);
      });
    }
  }
  std::ranges::sort(Twins);
  Twins.erase(std::ranges::unique(Twins).begin(), Twins.end());
  // A bit of 64 for each, so that the reading back passes over nearly every other record by one.
  const std::size_t words = std::bit_ceil(std::max<std::size_t>(Twins.size(), 1));
  MayBeTwinBits = std::countr_zero(words) + 6;
  MayBeTwin.assign(words, 0);
  for (const Record& record : Twins) {
    const std::uint64_t bit = HighBits(Spread(record), MayBeTwinBits);
    MayBeTwin[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  Taken.assign(Twins.size(), false);
  Rewind();
}

bool TwinSpool::IsTwin(const Record& record) {
  // A record that the first filter took for a twin, but that comes once, is taken where it comes.
  if (Twins.empty())
    return false;
  const std::uint64_t bit = HighBits(Spread(record), MayBeTwinBits);
  if ((MayBeTwin[bit / 64] & std::uint64_t{1} << (bit % 64)) == 0)
    return false;
  const auto twin = std::ranges::lower_bound(Twins, record);
  if (twin == Twins.end() || *twin != record)
    return false;
  const auto place = static_cast<std::size_t>(twin - Twins.begin());
  if (Taken[place])
    return true;
  Taken[place] = true;
  return false;
}

std::optional<TwinSpool::Read> TwinSpool::Next() {
  const std::optional<Record> record = NextRecord();
  if (!record)
    return std::nullopt;
  return Read{.Value = *record, .Twin = IsTwin(*record)};
}

void TwinSpool::Rewind() {
  ReadFromFile = ReadFromMemory = InBlock = 0;
  Block.clear();
  if (File)
    File->Rewind();
}

std::optional<TwinSpool::Record> TwinSpool::NextRecord() {
  if (InBlock == Block.size() && ReadFromFile < InFile) {
    Block.resize(std::min(MemoryBound, InFile - ReadFromFile));
    const std::size_t read = File->Read(std::as_writable_bytes(std::span(Block)));
    // Nothing but this spool writes the file.
    Block.resize(read / sizeof(Record));
    ReadFromFile += Block.size();
    InBlock = 0;
    if (Block.empty())
      ReadFromFile = InFile;
  }
  if (InBlock < Block.size())
    return Block[InBlock++];
  if (ReadFromMemory < Memory.size())
    return Memory[ReadFromMemory++];
  return std::nullopt;
}

}  // namespace FileSystem
