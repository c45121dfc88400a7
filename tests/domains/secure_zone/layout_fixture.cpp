/*
 * Answers disk manager calls from model disks held in memory and records what was asked. The
 * handlers set in Serve change `Disks`, raise `Revision` and set `LastCall` through Change, and
 * then build a fresh view. Space IDs are not stored: Number cuts the disks into volumes and free
 * spaces and counts them again whenever an ID is needed. GetView, FindSpace, IdOf and FreeIdAt
 * therefore agree only while `Disks`, `Revision`, `LastCall` and `Split` stay the same, and a
 * split function has to give the same parts when asked again with the same call and size.
 */
#include "tests/domains/secure_zone/layout_fixture.h"

#include <algorithm>
#include <functional>

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"

namespace Testing {
namespace {

using namespace DiskManagement;

constexpr Common::ErrorCode Refused = 0x40011;
// Zone writes this label and MakeVolume compares with it exactly, so the two must share one
// constant.
constexpr std::u16string_view ZoneLabel = u"HALVANE SZ";

/// A space of a disk in order, with the volume on it if any.
struct Piece {
  // Points into the disk's `Volumes`, so a piece is good only until that list changes. Null marks
  // free room.
  const ModelVolume* Volume = nullptr;
  std::uint64_t Start = 0;
  std::uint64_t Size = 0;
};

/// Free room as the last answer splits it.
struct Splitting {
  // Not owned. A null pointer and an empty function both mean one free space for each stretch.
  const FreeRoomSplit* Split = nullptr;
  std::string_view Call;
};

/// The free spaces of the stretch of `size` bytes from `start`.
void AddFreeRoom(std::vector<Piece>& pieces, std::uint64_t start, std::uint64_t size,
                 const Splitting& splitting) {
  std::vector<std::uint64_t> split = {size};
  if (splitting.Split && *splitting.Split)
    split = (*splitting.Split)(splitting.Call, size);
  std::uint64_t total = 0;
  for (const std::uint64_t part : split)
    total += part;
  // The next volume's piece starts where the stretch ends, so parts with another sum would leave a
  // gap or an overlap. This is a mistake in the test's split, hence not a `Refused` error.
  if (total != size)
    throw std::logic_error("a split that does not make its stretch");
  for (const std::uint64_t part : split) {
    pieces.push_back({nullptr, start, part});
    start += part;
  }
}

// Walks the volumes by start and fills the gaps with free room. On a disk of 1000 MiB with volumes
// at 100 (300 long) and 600 (400 long), the pieces start at 0, 100, 400 and 600, and nothing is
// left at the end. Volumes must not overlap.
std::vector<Piece> CutIntoSpaces(const ModelDisk& disk, const Splitting& splitting) {
  std::vector<const ModelVolume*> volumes;
  volumes.reserve(disk.Volumes.size());
  for (const ModelVolume& volume : disk.Volumes)
    volumes.push_back(&volume);
  // Sorts pointers, not the volumes, because the order of `disk.Volumes` is the order in which
  // they were made.
  std::ranges::sort(volumes, {}, &ModelVolume::Start);
  std::vector<Piece> pieces;
  std::uint64_t at = 0;
  for (const ModelVolume* volume : volumes) {
    if (volume->Start > at)
      AddFreeRoom(pieces, at, volume->Start - at, splitting);
    pieces.push_back({volume, volume->Start, volume->Size});
    at = volume->Start + volume->Size;
  }
  if (at < disk.Size)
    AddFreeRoom(pieces, at, disk.Size - at, splitting);
  return pieces;
}

/// Calls `visit` with each disk's group ID and the ID of each of its spaces, as numbered now.
void Number(
    const std::vector<ModelDisk>& disks, std::uint32_t revision, const Splitting& splitting,
    const std::function<void(std::size_t, std::uint32_t, const std::vector<Piece>&)>& visit) {
  // At revision 1, a first disk with three pieces gets group 100 and spaces 101 to 103, and the
  // next disk's group is 104. Revision 2 starts at 200, so old IDs miss as long as one revision
  // uses no more than 100 numbers.
  std::uint32_t next = revision * 100;
  for (std::size_t d = 0; d < disks.size(); ++d) {
    const auto pieces = CutIntoSpaces(disks[d], splitting);
    visit(d, next, pieces);
    // The extra one is the group's own ID.
    next += static_cast<std::uint32_t>(pieces.size()) + 1;
  }
}

// Blocks are one sector large: 100 MiB with 40 MiB used and sectors of 512 bytes give 204800
// blocks, 122880 of them free. `Used` must not exceed `Size`, since the unsigned difference would
// wrap.
std::shared_ptr<Volume> MakeVolume(const ModelVolume& model, std::uint32_t number,
                                   std::uint32_t sector) {
  const bool zone = model.Label == ZoneLabel;
  auto fileSystem =
      std::make_shared<FileSystem>(FileSystem{.Label = model.Label,
                                              .Size = model.Size,
                                              .BlockSize = sector,
                                              .BlockCount = model.Size / sector,
                                              .FreeBlockCount = (model.Size - model.Used) / sector,
                                              .FSType = zone ? u"FS_FAT32" : u"FS_NTFS"});
  return std::make_shared<Volume>(Volume{.VolumeFileSystem = fileSystem,
                                         .Number = number,
                                         .Strid = model.Strid,
                                         .HumanName = model.Label,
                                         .IsPrimary = model.Primary,
                                         .SectorSize = sector});
}

/// A disk manager numbers the volumes of a disk from 1, in the order in which they were made, and
/// a volume keeps its number when another is deleted.
std::uint32_t NumberOf(const ModelDisk& disk, const ModelVolume& volume) {
  const auto found = std::ranges::find(disk.Volumes, volume.Strid, &ModelVolume::Strid);
  if (found != disk.Volumes.end() && found->Number != 0)
    return found->Number;
  return static_cast<std::uint32_t>(found - disk.Volumes.begin()) + 1;
}

// Fixes the numbers before the first change, so that erasing a volume later does not shift those
// behind it.
std::vector<ModelDisk> Numbered(std::vector<ModelDisk> disks) {
  for (ModelDisk& disk : disks) {
    for (std::size_t at = 0; at < disk.Volumes.size(); ++at) {
      if (disk.Volumes[at].Number == 0)
        disk.Volumes[at].Number = static_cast<std::uint32_t>(at) + 1;
    }
  }
  return disks;
}

}  // namespace

// Prints whole MiB, rounded down, while the comparison of `Planned` is by bytes; two unequal
// entries can print alike. An offset of 0 is printed, an absent one is not.
std::ostream& operator<<(std::ostream& out, const Planned& planned) {
  out << planned.Call << ' ' << Common::Utf16ToUtf8(planned.Target);
  if (planned.Offset)
    out << " offset " << *planned.Offset / MiB << " MiB";
  if (planned.Size)
    out << " size " << *planned.Size / MiB << " MiB";
  return out;
}

// Both arguments are in bytes. With nothing used, the zone can be shrunk to any size without
// Apply's check on `Used` refusing it.
ModelVolume Zone(std::uint64_t start, std::uint64_t size) {
  return {.Strid = u"zone",
          .Start = start,
          .Size = size,
          .Used = 0,
          .Label = std::u16string(ZoneLabel)};
}

// `View` is declared last in the class because GetView reads the other members, which must be
// built by then.
LayoutFixture::LayoutFixture(std::vector<ModelDisk> disks)
  : Disks(Numbered(std::move(disks))), View(GetView()) {
  Serve();
}

std::shared_ptr<DiskManagement::View> LayoutFixture::GetView() const {
  auto computer = std::make_shared<Computer>();
  Number(
      Disks, Revision, {&Split, LastCall},
      [&](std::size_t d, std::uint32_t id, const std::vector<Piece>& pieces) {
        const ModelDisk& model = Disks[d];
        // Disk IDs come from the place in `Disks` and, unlike those of groups and spaces, stay the
        // same across revisions.
        const auto diskId = static_cast<std::uint32_t>(d + 1);
        auto disk = std::make_shared<Disk>(Disk{.ID = diskId,
                                                .Size = model.Size,
                                                .SectorSize = model.SectorSize,
                                                .BaseSchema = model.Style,
                                                .NtNumber = diskId,
                                                .Strid = model.Strid});
        auto group = std::make_shared<DiskGroup>(DiskGroup{.ID = id, .Scheme = model.Style});
        for (const Piece& piece : pieces) {
          auto subDisk = std::make_shared<SubDisk>(SubDisk{diskId, piece.Start, piece.Size});
          // The disk, the group's copy of it and the space each get their own object, so a change
          // to one in place does not reach the others.
          disk->SubDisks.push_back(std::make_shared<SubDisk>(*subDisk));
          // `id` enters as the group's ID, so the first space gets the next number, as FindSpace
          // expects. The group's ID is then read from `group`, since `id` has moved on.
          group->Spaces.push_back(std::make_shared<Space>(Space{
              .ID = ++id,
              .Size = piece.Size,
              .SubDisks = {subDisk},
              .SpaceVolume =
                  piece.Volume
                      ? MakeVolume(*piece.Volume, NumberOf(model, *piece.Volume), model.SectorSize)
                      : nullptr,
              .DisplayName = piece.Volume ? piece.Volume->Label : u"",
              .GroupID = group->ID,
              .PsType = model.Style,
              // Every byte of a free space is free.
              .FreeSpace = piece.Volume ? piece.Volume->Size - piece.Volume->Used : piece.Size}));
        }
        // The group lists the disk as the machine does, with its pieces.
        auto copy = std::make_shared<Disk>(*disk);
        for (auto& each : copy->SubDisks)
          each = std::make_shared<SubDisk>(*each);
        group->Disks = {std::move(copy)};
        computer->Groups.push_back(group);
        computer->Disks.push_back(disk);
      });
  // The plan so far, as a disk manager keeps it in the view: a line of each change, which names
  // the IDs of its items.
  std::string script;
  for (const std::string& line : Lines)
    script += line + '\n';
  return std::make_shared<DiskManagement::View>(
      DiskManagement::View{.Script = std::move(script), .Target = computer});
}

std::optional<LayoutFixture::Found> LayoutFixture::FindSpace(std::uint32_t id) const {
  std::optional<Found> found;
  Number(Disks, Revision, {&Split, LastCall},
         [&](std::size_t d, std::uint32_t group, const std::vector<Piece>& pieces) {
           // With group 200 and three pieces, 202 gives the second piece, while 200 itself and 204
           // give none here.
           if (id > group && id <= group + pieces.size()) {
             const Piece& piece = pieces[id - group - 1];
             found = Found{d, piece.Volume, piece.Start, piece.Size};
           }
         });
  return found;
}

std::uint32_t LayoutFixture::IdOf(const std::u16string& strid) const {
  // 0 means not found; numbering starts at 100, so no space has it.
  std::uint32_t found = 0;
  Number(Disks, Revision, {&Split, LastCall},
         [&](std::size_t, std::uint32_t group, const std::vector<Piece>& pieces) {
           for (std::size_t s = 0; s < pieces.size(); ++s) {
             if (pieces[s].Volume &&
                 (pieces[s].Volume->Strid == strid ||
                  (!pieces[s].Volume->Alias.empty() && pieces[s].Volume->Alias == strid)))
               found = group + static_cast<std::uint32_t>(s) + 1;
           }
         });
  return found;
}

// `disk` is the index from 0, not the disk's ID. The start must match exactly, and each part of a
// split stretch is found by its own start.
std::uint32_t LayoutFixture::FreeIdAt(std::size_t disk, std::uint64_t start) const {
  std::uint32_t found = 0;
  Number(Disks, Revision, {&Split, LastCall},
         [&](std::size_t d, std::uint32_t group, const std::vector<Piece>& pieces) {
           for (std::size_t s = 0; s < pieces.size(); ++s) {
             if (d == disk && !pieces[s].Volume && pieces[s].Start == start * MiB)
               found = group + static_cast<std::uint32_t>(s) + 1;
           }
         });
  return found;
}

std::u16string LayoutFixture::NameOf(const Found& space) const {
  if (space.Volume)
    return space.Volume->Strid;
  return u"free@" + Common::ToDecimalText(space.Start / MiB);
}

// Call it after the model has changed and before anything is numbered for the answer, as both
// values shape the new IDs and pieces.
void LayoutFixture::Change(std::string_view call) {
  ++Revision;
  LastCall = call;
}

void LayoutFixture::Apply(Context& context) {
  // Kept before any check, so refused requests are listed too, and without the result ID, which is
  // set later.
  Contexts.push_back(context);
  const auto space = context.TargetSpaceId ? FindSpace(*context.TargetSpaceId) : std::nullopt;
  if (!space)
    throw Common::Error(Refused, u"No such space.");
  // The name is taken before the change, while the space still stands where the planner saw it.
  Plan.push_back(
      {context.Code == 1 ? "create" : "change", NameOf(*space), context.Offset, context.Size});
  ModelDisk& disk = Disks[space->Disk];
  // The start of the volume after the change, by which its new ID is found.
  std::uint64_t placed = 0;
  if (context.Code == 1) {
    // For a free space at 100 MiB that is 200 MiB long, offset 50 and size 150 end at 300 and just
    // fit.
    const std::uint64_t start = space->Start + context.Offset.value_or(0);
    placed = start;
    if (space->Volume || !context.Size || start + *context.Size > space->Start + space->Size)
      throw Common::Error(Refused, u"The partition does not fit.");
    // One above the highest number in use, so a gap left by a deletion is not filled: 1 and 3 give
    // 4. An empty disk gives 1.
    std::uint32_t number = 1;
    for (const ModelVolume& other : disk.Volumes)
      number = std::max(number, NumberOf(disk, other) + 1);
    disk.Volumes.push_back({.Strid = u"new",
                            .Start = start,
                            .Size = *context.Size,
                            .Label = context.Label.value_or(u""),
                            .Primary = context.Primary.value_or(false),
                            .Number = number});
  } else if (context.Code == 2 && space->Volume) {
    // The offset counts from the unallocated space just before the volume, if there is one.
    const auto pieces = CutIntoSpaces(disk, {&Split, LastCall});
    // If the room from 100 to 300 MiB before a volume is split into 50 and 150, offset 0 means 150
    // MiB, the start of the nearer part.
    const auto at = std::ranges::find(pieces, space->Volume, &Piece::Volume);
    const std::uint64_t base =
        at != pieces.begin() && !(at - 1)->Volume ? (at - 1)->Start : at->Start;
    ModelVolume& volume =
        *std::ranges::find(disk.Volumes, space->Volume->Strid, &ModelVolume::Strid);
    const std::uint64_t start = context.Offset ? base + *context.Offset : volume.Start;
    const std::uint64_t size = context.Size.value_or(volume.Size);
    // The volume itself is left out, so it may slide by less than its own size. Volumes that
    // merely touch do not overlap.
    const bool overlaps = std::ranges::any_of(disk.Volumes, [&](const ModelVolume& other) {
      return &other != &volume && other.Start < start + size && start < other.Start + other.Size;
    });
    if (overlaps || start + size > disk.Size || size < volume.Used)
      throw Common::Error(Refused, u"The volume does not fit.");
    // Written only after the checks, so a refusal leaves the layout and the revision as they were.
    volume.Start = start;
    volume.Size = size;
    placed = start;
  } else {
    throw Common::Error(Refused, u"No such change.");
  }
  Change("Apply");
  // The volume's space under its new ID.
  Number(Disks, Revision, {&Split, LastCall},
         [&](std::size_t d, std::uint32_t group, const std::vector<Piece>& pieces) {
           for (std::size_t s = 0; s < pieces.size(); ++s) {
             if (d == space->Disk && pieces[s].Volume && pieces[s].Start == placed)
               context.ResultPartitionId = group + static_cast<std::uint32_t>(s) + 1;
           }
         });
  // Moving a volume from space 102 to the disk's start can give "Apply code=2 target=102 offset=0
  // result=201"; absent values are left out.
  const auto word = [](std::string_view name, const auto& value) {
    return value ? " " + std::string(name) + "=" + std::to_string(*value) : std::string();
  };
  Lines.push_back("Apply code=" + std::to_string(context.Code) +
                  word("target", context.TargetSpaceId) + word("source", context.SourceSpaceId) +
                  word("offset", context.Offset) + word("size", context.Size) +
                  (context.FileSystemType ? " fs=" + Common::Utf16ToUtf8(*context.FileSystemType)
                                          : std::string()) +
                  word("result", context.ResultPartitionId));
}

// The handlers hold `this`, so the fixture must stay at its address while they can be called.
void LayoutFixture::Serve() {
  Service.Handle(DiskManager::Apply,
                 [this](std::shared_ptr<DiskManagement::View>& view, Context& context) {
                   Apply(context);
                   view = GetView();
                 });
  Service.Handle(
      DiskManager::Delete, [this](std::shared_ptr<DiskManagement::View>& view, std::uint32_t id) {
        const auto space = FindSpace(id);
        if (!space || !space->Volume)
          throw Common::Error(Refused, u"No such volume.");
        // Must come before the erasure, since `space->Volume` points into the list.
        Plan.push_back({"delete", NameOf(*space), std::nullopt, std::nullopt});
        Lines.push_back("Delete " + std::to_string(id));
        // Free room on both sides joins into one stretch, because the spaces are cut anew from
        // what remains.
        std::erase_if(Disks[space->Disk].Volumes,
                      [&](const ModelVolume& volume) { return &volume == space->Volume; });
        Change("Delete");
        view = GetView();
      });
  Service.Handle(DiskManager::ConvertDisk,
                 [this](std::shared_ptr<DiskManagement::View>& view, const Object& disk,
                        const ConvertDiskOptions& options) {
                   if (!disk.ID || *disk.ID == 0 || *disk.ID > Disks.size())
                     throw Common::Error(Refused, u"No such disk.");
                   ModelDisk& model = Disks[*disk.ID - 1];
                   Plan.push_back({"convert", model.Strid, std::nullopt, std::nullopt});
                   Lines.push_back("ConvertDisk " + std::to_string(*disk.ID) + " " +
                                   Common::Utf16ToUtf8(options.PsType.value_or(u"")));
                   model.Style = options.PsType.value_or(u"");
                   Change("ConvertDisk");
                   view = GetView();
                 });
  Service.Handle(DiskManager::ResolveStrids,
                 [this](const std::shared_ptr<DiskManagement::View>&, std::list<Object>& objects) {
                   for (Object& object : objects) {
                     // An unknown text leaves the object's ID as it came.
                     if (const std::uint32_t id = IdOf(object.Strid))
                       object.ID = id;
                     for (std::size_t d = 0; d < Disks.size(); ++d) {
                       if (Disks[d].Strid == object.Strid)
                         object.ID = static_cast<std::uint32_t>(d + 1);
                     }
                   }
                 });
  Service.Handle(DiskManager::GenerateStrids,
                 [this](const std::shared_ptr<DiskManagement::View>&, std::list<Object>& objects) {
                   for (Object& object : objects) {
                     if (!object.ID)
                       continue;
                     // Disks are tried first, which is unambiguous while there are fewer than 100,
                     // as groups and spaces are numbered from 100. A group, a free space or an
                     // outdated ID leaves the strid untouched.
                     if (*object.ID >= 1 && *object.ID <= Disks.size())
                       object.Strid = Disks[*object.ID - 1].Strid;
                     else if (const auto space = FindSpace(*object.ID); space && space->Volume)
                       object.Strid = space->Volume->Strid;
                   }
                 });
}

}  // namespace Testing
