#include "migration/id_queue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace CommandLine {

/// Tells of a GUID that it may have been seen, or surely has not, from a few bits of it: a filter
/// of Bloom's kind, of a byte an id, which takes about one id in forty for one seen before.
class IdQueue::Filter {
public:
  explicit Filter(std::size_t count) : Words(count * BitsPerId / 64 + 1) {}

  /// Whether it may have been seen before, which it now has.
  bool Add(const Common::Guid& id) {
    bool seen = true;
    ForEachBit(id, [&](std::uint64_t& word, std::uint64_t bit) {
      seen = seen && (word & bit) != 0;
      word |= bit;
    });
    return seen;
  }

  bool MayHold(const Common::Guid& id) {
    bool seen = true;
    ForEachBit(id,
               [&](std::uint64_t& word, std::uint64_t bit) { seen = seen && (word & bit) != 0; });
    return seen;
  }

private:
  static constexpr std::size_t BitsPerId = 8;
  static constexpr std::uint64_t Probes = 4;

  /// The bits of an id, from two hashes of all its bytes, which spread ids that count up in one
  /// field as well as random ones.
  template <typename Visit>
  void ForEachBit(const Common::Guid& id, const Visit& visit) {
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof id);
    std::memcpy(halves, &id, sizeof id);
    const auto mix = [](std::uint64_t value) {
      value = (value ^ (value >> 31)) * 0x7FB5D329728EA185u;
      value = (value ^ (value >> 27)) * 0x81DADEF4BC2DD44Du;
      return value ^ (value >> 33);
    };
    const std::uint64_t first = mix(halves[0] ^ mix(halves[1]));
    const std::uint64_t step = mix(first ^ halves[1]) | 1;
    const unsigned __int128 bits = Words.size() * 64;
    for (std::uint64_t probe = 0; probe < Probes; ++probe) {
      const auto at = static_cast<std::size_t>((first + probe * step) * bits >> 64);
      visit(Words[at / 64], std::uint64_t{1} << (at % 64));
    }
  }

  std::vector<std::uint64_t> Words;
};

IdQueue::IdQueue() = default;
IdQueue::~IdQueue() = default;

void IdQueue::Push(const Common::Guid& id) {
  Memory.push_back(id);
  if (Memory.size() < MemoryBound)
    return;
  if (!File)
    File.emplace();
  File->Write(std::as_bytes(std::span(Memory)));
  InFile += Memory.size();
  Memory.clear();
}

void IdQueue::Close() {
  {
    Filter arrived(InFile + Memory.size());
    Rewind();
    while (const std::optional<Common::Guid> id = Next()) {
      if (arrived.Add(*id))
        Twins.push_back(*id);
    }
  }
  std::ranges::sort(Twins);
  Twins.erase(std::ranges::unique(Twins).begin(), Twins.end());
  MayBeTwin = std::make_unique<Filter>(Twins.size());
  for (const Common::Guid& id : Twins)
    MayBeTwin->Add(id);
  Taken.assign(Twins.size(), false);
  Rewind();
}

bool IdQueue::IsTwin(const Common::Guid& id) {
  // An id that the first filter took for a twin, but that comes once, is taken where it comes.
  if (Twins.empty() || !MayBeTwin->MayHold(id))
    return false;
  const auto twin = std::ranges::lower_bound(Twins, id);
  if (twin == Twins.end() || *twin != id)
    return false;
  const auto place = static_cast<std::size_t>(twin - Twins.begin());
  if (Taken[place])
    return true;
  Taken[place] = true;
  return false;
}

std::list<Common::Guid> IdQueue::Take(std::size_t count) {
  std::list<Common::Guid> ids;
  while (ids.size() < count) {
    const std::optional<Common::Guid> id = Next();
    if (!id)
      break;
    if (!IsTwin(*id))
      ids.push_back(*id);
  }
  return ids;
}

void IdQueue::Rewind() {
  ReadFromFile = ReadFromMemory = InBlock = 0;
  Block.clear();
  if (File)
    File->Rewind();
}

std::optional<Common::Guid> IdQueue::Next() {
  if (InBlock == Block.size() && ReadFromFile < InFile) {
    Block.resize(std::min(MemoryBound, InFile - ReadFromFile));
    const std::size_t read = File->Read(std::as_writable_bytes(std::span(Block)));
    // Nothing but this queue writes the file.
    Block.resize(read / sizeof(Common::Guid));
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

}  // namespace CommandLine
