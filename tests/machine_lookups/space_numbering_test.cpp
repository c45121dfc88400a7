#include "machine_lookups/space_numbering.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "tests/support/disk_model/listed_facts.h"

namespace CommandLine {
namespace {

using DiskManagement::Computer;
using DiskManagement::Disk;
using DiskManagement::DiskGroup;
using DiskManagement::ModelSpace;
using DiskManagement::Space;
using DiskManagement::SubDisk;
using SpacePtr = std::shared_ptr<Space>;

constexpr std::uint64_t MiB = 1024 * 1024;

SpacePtr MakeSpace(std::uint32_t id, std::uint32_t number, std::vector<SubDisk> pieces) {
  auto space = std::make_shared<Space>();
  space->ID = id;
  if (number) {
    space->SpaceVolume = std::make_shared<DiskManagement::Volume>();
    space->SpaceVolume->Number = number;
  }
  for (const SubDisk& piece : pieces)
    space->SubDisks.push_back(std::make_shared<SubDisk>(piece));
  return space;
}

/// A volume of that number, or a free space for 0, with one piece of 10 MiB at each start.
SpacePtr MakeSpace(std::uint32_t id, std::uint32_t number, std::uint32_t diskId,
                   std::vector<std::uint64_t> starts) {
  std::vector<SubDisk> pieces;
  for (const std::uint64_t start : starts)
    pieces.push_back({.DiskID = diskId, .Start = start, .Size = 10 * MiB});
  return MakeSpace(id, number, std::move(pieces));
}

std::shared_ptr<DiskGroup> MakeGroup(std::u16string scheme, std::vector<SpacePtr> spaces) {
  auto group = std::make_shared<DiskGroup>();
  group->Scheme = std::move(scheme);
  group->Spaces = std::move(spaces);
  return group;
}

/// Disk 1 (ID 1), basic, listed as root (102, number 2, at 600 MiB), free space (103, at 800),
/// boot (104, number 1, at 1), free space (105, at 400), data (106, number 3, at 500). Disks 7 and
/// 8 (IDs 2 and 3) in a dynamic group listed as V (201, number 1, at 50 MiB of disk 8 and at 1 of
/// disk 7), free space (202, at 40 of disk 7) and W (203, number 2, at 30 and 10 of disk 7); then
/// a group of another dynamic scheme with a free space of no pieces (301).
Computer MakeMachine() {
  Computer machine;
  for (const auto& [id, number] : {std::pair{1u, 1u}, {2u, 7u}, {3u, 8u}})
    machine.Disks.push_back(std::make_shared<Disk>(Disk{.ID = id, .NtNumber = number}));
  machine.Groups = {
      MakeGroup(u"PS_GPT", {MakeSpace(102, 2, 1, {600 * MiB}), MakeSpace(103, 0, 1, {800 * MiB}),
                            MakeSpace(104, 1, 1, {MiB}), MakeSpace(105, 0, 1, {400 * MiB}),
                            MakeSpace(106, 3, 1, {500 * MiB})}),
      MakeGroup(u"PS_DYNAMIC",
                {MakeSpace(201, 1,
                           {{.DiskID = 3, .Start = 50 * MiB, .Size = MiB},
                            {.DiskID = 2, .Start = MiB, .Size = MiB}}),
                 MakeSpace(202, 0, 2, {40 * MiB}), MakeSpace(203, 2, 2, {30 * MiB, 10 * MiB})}),
      MakeGroup(u"PS_LVM", {MakeSpace(301, 0, {})}),
  };
  return machine;
}

/// The model's own machine of the record's facts, as a listing makes it.
DiskManagement::ModelMachine Own(const Computer& machine) {
  return Testing::ListedFacts::MachineOf(machine);
}

std::vector<std::uint32_t> IdsOf(std::span<const ModelSpace> spaces) {
  std::vector<std::uint32_t> ids;
  for (const ModelSpace& space : spaces)
    ids.push_back(space.Id());
  return ids;
}

std::vector<std::uint32_t> IdsOf(std::initializer_list<std::optional<ModelSpace>> spaces) {
  std::vector<std::uint32_t> ids;
  for (const std::optional<ModelSpace>& space : spaces)
    ids.push_back(space ? space->Id() : 0);
  return ids;
}

/// What each space is named in the listings, by number and by place.
struct Named {
  std::uint32_t Id;
  std::u16string ByNumber;
  std::u16string ByPlace;
};

const Named Names[] = {
    {102, u"1-2", u"1-3"},
    {103, u"Unallocated-1-2", u"Unallocated-1-2"},
    {104, u"1-1", u"1-1"},
    {105, u"Unallocated-1-1", u"Unallocated-1-1"},
    {106, u"1-3", u"1-2"},
    {201, u"Dyn1", u"Dyn1"},
    {202, u"Unallocated-Dyn1", u"Unallocated-Dyn1"},
    {203, u"Dyn3", u"Dyn3"},
    {301, u"Unallocated-Dyn2", u"Unallocated-Dyn2"},
};

void ExpectNames(const Computer& machine, const std::string& listed) {
  const DiskManagement::ModelMachine own = Own(machine);
  for (const auto& [id, byNumber, byPlace] : Names) {
    const std::optional<ModelSpace> space = own.SpaceOfId(id);
    ASSERT_TRUE(space) << id;
    EXPECT_EQ(NameOf(*space, true), byNumber) << id << listed;
    EXPECT_EQ(NameOf(*space, false), byPlace) << id << listed;
  }
  EXPECT_EQ(IdsOf({own.VolumeAt(1, 1), own.VolumeAt(1, 2), own.VolumeAt(1, 3), own.VolumeAt(1, 4),
                   own.VolumeAt(1, 0)}),
            (std::vector<std::uint32_t>{104, 106, 102, 0, 0}))
      << listed;
  EXPECT_EQ(IdsOf(own.FreeSpacesOn(1)), (std::vector<std::uint32_t>{105, 103})) << listed;
}

TEST(Numbering, PlacesTheSpacesOfADiskByWhereTheyStartHoweverTheGroupListsThem) {
  Computer machine = MakeMachine();
  auto& spaces = machine.Groups[0]->Spaces;
  std::ranges::sort(spaces, {}, [](const SpacePtr& space) { return space->ID; });
  // Every order in which the disk manager may list the basic group names its spaces alike.
  do {
    std::string listed = " listed as";
    for (const SpacePtr& space : spaces)
      listed += " " + std::to_string(space->ID);
    ExpectNames(machine, listed);
  } while (std::ranges::next_permutation(spaces, {}, [](const SpacePtr& space) {
             return space->ID;
           }).found);
}

TEST(Numbering, CountsTheDynamicSpacesOverTheirGroupsInTheOrderOfTheirLists) {
  const Computer machine = MakeMachine();
  const DiskManagement::ModelMachine own = Own(machine);
  EXPECT_EQ(IdsOf(own.DynamicSpaces()), (std::vector<std::uint32_t>{201, 202, 203, 301}));
  EXPECT_EQ(IdsOf({own.DynamicAt(0), own.DynamicAt(1), own.DynamicAt(2), own.DynamicAt(4),
                   own.DynamicAt(5)}),
            (std::vector<std::uint32_t>{0, 201, 202, 301, 0}));
  EXPECT_EQ(IdsOf({own.DynamicFreeAt(0), own.DynamicFreeAt(1), own.DynamicFreeAt(2),
                   own.DynamicFreeAt(3)}),
            (std::vector<std::uint32_t>{0, 202, 301, 0}));

  // On each of their disks they have places too, by where they start there: W, listed after V
  // and with a piece at 30 MiB, starts at 10 MiB of disk 7, after V at 1.
  EXPECT_EQ(IdsOf(own.VolumesOn(2)), (std::vector<std::uint32_t>{201, 203}));
  EXPECT_EQ(IdsOf(own.VolumesOn(3)), (std::vector<std::uint32_t>{201}));
  EXPECT_EQ(IdsOf(own.FreeSpacesOn(2)), (std::vector<std::uint32_t>{202}));
  const DiskManagement::ModelDisk seven = *own.DiskOfId(2);
  const DiskManagement::ModelDisk eight = *own.DiskOfId(3);
  const ModelSpace w = *own.SpaceOfId(203);
  EXPECT_EQ(NameOn(w, seven, true), u"7-2");
  EXPECT_EQ(NameOn(w, seven, false), u"7-2");
  EXPECT_EQ(NameOn(*own.SpaceOfId(201), eight, false), u"8-1");
  EXPECT_EQ(NameOn(*own.SpaceOfId(202), seven, false), u"Unallocated-7-1");
  // Of a disk that it has no piece on, a space has no name.
  EXPECT_EQ(NameOn(w, eight, true), u"");
  EXPECT_EQ(NameOn(*own.SpaceOfId(102), seven, true), u"");
}

TEST(Numbering, KeepsTheListsOrderForSpacesThatStartAtOneByteAndNamesNothingElse) {
  Computer machine = MakeMachine();
  // A free space of no bytes where data starts, and another right after it: free spaces at one
  // start keep the order of the list.
  auto& spaces = machine.Groups[0]->Spaces;
  spaces.push_back(MakeSpace(107, 0, {{.DiskID = 1, .Start = 500 * MiB, .Size = 0}}));
  spaces.push_back(MakeSpace(108, 0, {{.DiskID = 1, .Start = 400 * MiB, .Size = 0}}));
  const DiskManagement::ModelMachine own = Own(machine);
  EXPECT_EQ(IdsOf(own.FreeSpacesOn(1)), (std::vector<std::uint32_t>{105, 108, 107, 103}));
  EXPECT_EQ(IdsOf(own.VolumesOn(1)), (std::vector<std::uint32_t>{104, 106, 102}));

  // A basic space has no dynamic name, and a space whose first piece lies on no disk of the
  // machine no name.
  EXPECT_EQ(DynamicName(*own.SpaceOfId(102)), u"");
  machine.Groups[0]->Spaces[0]->SubDisks[0]->DiskID = 9;
  EXPECT_EQ(NameOf(*Own(machine).SpaceOfId(102), true), u"");
  EXPECT_THAT(IdsOf(DiskManagement::ModelMachine().VolumesOn(1)), testing::IsEmpty());
}

}  // namespace
}  // namespace CommandLine
