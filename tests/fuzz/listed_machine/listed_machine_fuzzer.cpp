// The input is what a machine's disk tree tells a disk listing, one record a line:
//
//     disk <number> <sector>          a disk's item, whose spaces follow it
//     root <sector>                   a root of the dynamic volumes, whose spaces follow it
//     volume <number> <start> <size>  a volume's item under the last disk or root
//     free <start> <size>             a free space's item there
//
// Numbers are decimal; a line that reads as none of these is passed over. The machine is made as
// `list disks` makes it, each disk its own group, the dynamic spaces a group of no disks, and the
// one numbering over it must name each space once, by a name that finds that space again in the
// machine, and count each space's sectors as the listing prints them.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/text_conversion.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/model_layout.h"
#include "framework/utils/volume_variant.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "machine_lookups/space_numbering.h"
#include "tests/fuzz/support/target.h"

using namespace DiskManagement;
using namespace Fuzz;

namespace {

/// A bound on the records read, so that a long input stays quick.
constexpr std::size_t MostRecords = 64;

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
      break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

template <typename Number>
std::optional<Number> Read(std::string_view word) {
  Number value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size())
    return std::nullopt;
  return value;
}

/// The facts of the records, as the disk listing makes them, and the largest sector that a root
/// told.
MachineFacts ReadRecords(std::string_view input) {
  MachineFacts facts;
  std::uint32_t lastId = 0;
  std::optional<std::size_t> group;
  std::optional<std::uint32_t> disk;
  std::size_t records = 0;
  while (!input.empty() && records < MostRecords) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::vector<std::string_view> words = Words(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
    if (words.empty())
      continue;
    ++records;
    if (words[0] == "disk" && words.size() == 3) {
      const auto number = Read<std::uint64_t>(words[1]);
      const auto sector = Read<std::uint32_t>(words[2]);
      if (!number || !sector)
        continue;
      const auto id = static_cast<std::uint32_t>(facts.Disks.size() + 1);
      facts.Disks.push_back({.Id = id, .Number = *number, .Sector = *sector});
      facts.Groups.push_back({.Id = ++lastId, .Scheme = u"PS_MBR", .DiskIds = {id}});
      group = facts.Groups.size() - 1;
      disk = id;
    } else if (words[0] == "root" && words.size() == 2) {
      const auto sector = Read<std::uint32_t>(words[1]);
      if (!sector)
        continue;
      facts.DynamicSector = std::max(facts.DynamicSector, *sector);
      facts.Groups.push_back({.Id = ++lastId, .Scheme = u"PS_DYNAMIC"});
      group = facts.Groups.size() - 1;
      disk.reset();
    } else if (group && (words[0] == "volume" || words[0] == "free")) {
      const bool isVolume = words[0] == "volume";
      if (words.size() != (isVolume ? 4u : 3u))
        continue;
      const auto number =
          isVolume ? Read<std::uint32_t>(words[1]) : std::optional<std::uint32_t>(0);
      const auto start = Read<std::uint64_t>(words[isVolume ? 2 : 1]);
      const auto size = Read<std::uint64_t>(words[isVolume ? 3 : 2]);
      if (!number || !start || !size)
        continue;
      SpaceFacts space{.Id = ++lastId};
      if (isVolume)
        space.Volume = ModelVolume{.Number = *number};
      if (disk)
        space.Pieces.push_back({.DiskId = *disk, .Start = *start, .Size = *size});
      facts.Groups[*group].Spaces.push_back(std::move(space));
    }
  }
  return facts;
}

/// A name shown, typed back, finds that space in the machine, or is refused: never another.
void RequireTypedBack(const ModelMachine& machine, const ModelSpace& space,
                      const std::u16string& name) {
  const auto found = UnlessRefused(
      [&] { return CommandLine::GetSpace(machine, CommandLine::MakeVolumeVariant(name)); });
  if (found && *found)
    Require(**found == space, "a name typed back finds the space that it was shown for");
}

void CheckDisk(const ModelMachine& machine, const ModelDisk& disk) {
  for (const bool volumes : {true, false}) {
    const std::span<const ModelSpace> spaces =
        volumes ? machine.VolumesOn(disk.Id()) : machine.FreeSpacesOn(disk.Id());
    std::uint64_t lastStart = 0;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
      const ModelSpace& space = spaces[i];
      const std::uint32_t place = space.PlaceOn(disk.Id());
      Require(place == i + 1, "the places on a disk run from 1 without a gap");
      Require(space.IsVolume() == volumes, "a disk lists its volumes and free spaces apart");
      const std::optional<ModelSpace> again =
          volumes ? machine.VolumeAt(disk.Id(), place) : machine.FreeSpaceAt(disk.Id(), place);
      Require(again && *again == space, "a place on a disk finds its space");
      const std::uint64_t start = space.Pieces().front().Start;
      Require(start >= lastStart, "the places on a disk go by where the spaces start");
      lastStart = start;
      Require(space.CountSector() == disk.Sector(), "a basic space counts in its disk's sector");
      for (const bool byNumber : {true, false}) {
        const std::u16string name = CommandLine::NameOn(space, disk, byNumber);
        Require(!name.empty(), "every space of a disk has a name there");
        Require(name == CommandLine::NameOf(space, byNumber), "a listing names a space once");
        if (byNumber || !volumes)
          RequireTypedBack(machine, space, name);
      }
    }
  }
}

void CheckDynamicSpaces(const ModelMachine& machine, std::uint32_t toldSector) {
  Require(machine.DynamicSector() == toldSector, "the dynamic spaces count in the sector told");
  std::uint32_t free = 0;
  const std::span<const ModelSpace> spaces = machine.DynamicSpaces();
  for (std::size_t i = 0; i < spaces.size(); ++i) {
    const ModelSpace& space = spaces[i];
    Require(space.IsDynamic(), "only the dynamic groups' spaces are counted as dynamic");
    Require(space.DynamicPlace() == i + 1, "the dynamic places run from 1 without a gap");
    Require(machine.DynamicAt(i + 1) == space, "a dynamic place finds its space");
    if (!space.IsVolume()) {
      Require(space.DynamicFreePlace() == ++free, "the free dynamic places run without a gap");
      Require(machine.DynamicFreeAt(free) == space, "a free dynamic place finds its space");
    }
    Require(space.CountSector() == toldSector, "every dynamic space counts in one sector");
    const std::u16string name = CommandLine::DynamicName(space);
    Require(!name.empty() && name == CommandLine::NameOf(space, true),
            "a dynamic space has one name");
    RequireTypedBack(machine, space, name);
  }
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  MachineFacts facts = ReadRecords(input);
  const std::uint32_t toldSector = facts.DynamicSector;
  std::size_t spaces = 0;
  for (const GroupFacts& group : facts.Groups)
    spaces += group.Spaces.size();
  const ModelMachine machine(std::move(facts));
  Require(machine.Spaces().size() == spaces, "the machine holds every space told");
  for (const ModelDisk& disk : machine.Disks())
    CheckDisk(machine, disk);
  CheckDynamicSpaces(machine, toldSector);
}
