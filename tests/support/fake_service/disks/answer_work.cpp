/*
 * Holds the working copy of an answer from which variants are made, and the rules by which a
 * disk's free room is reported. A Work copies the answer, finds the volumes that the change laid,
 * from them the disks it touched, and measures the free stretches there. Choices then move volumes
 * with Relay or Shrink, which keep the stretches in step but leave the listed free spaces as they
 * were. ReportDerived turns the stretches into free spaces and piece lists again, so it must
 * follow the last move; NumberAnew comes after it and carries new numbers into contexts,
 * checkpoints and script.
 */
#include "tests/support/fake_service/disks/answer_work.h"

#include <algorithm>
#include <charconv>

#include "base/common/text_conversion.h"

namespace Fake {

using namespace DiskManagement;

namespace {

using Variants::Pieces;

// The name given to free spaces when the view sent has no free space to take one from.
constexpr std::u16string_view Unallocated = u"Unallocated";

// Replaces each pointer in the list by one to a copy, so that a later change of a piece does not
// reach the list it came from. Null entries stay null.
void CopyPieces(Pieces& pieces) {
  for (auto& piece : pieces) {
    if (piece)
      piece = std::make_shared<SubDisk>(*piece);
  }
}

void CopyDisk(std::shared_ptr<Disk>& disk) {
  if (!disk)
    return;
  disk = std::make_shared<Disk>(*disk);
  CopyPieces(disk->SubDisks);
}

// A disk that both the machine and a group list becomes two separate objects, even if they shared
// one before. Whoever changes one must change the other as well, as LayFreeRoom does, and Renumber
// relies on their being separate.
std::shared_ptr<Computer> CopyComputer(const std::shared_ptr<Computer>& machine) {
  if (!machine)
    return nullptr;
  auto copy = std::make_shared<Computer>(*machine);
  for (auto& disk : copy->Disks)
    CopyDisk(disk);
  for (auto& group : copy->Groups) {
    if (!group)
      continue;
    group = std::make_shared<DiskGroup>(*group);
    for (auto& disk : group->Disks)
      CopyDisk(disk);
    for (auto& space : group->Spaces) {
      if (!space)
        continue;
      space = std::make_shared<Space>(*space);
      CopyPieces(space->SubDisks);
      if (auto& volume = space->SpaceVolume) {
        volume = std::make_shared<Volume>(*volume);
        if (volume->VolumeFileSystem)
          volume->VolumeFileSystem = std::make_shared<FileSystem>(*volume->VolumeFileSystem);
      }
    }
  }
  for (auto& system : copy->OperatingSystems) {
    if (system)
      system = std::make_shared<OperatingSystem>(*system);
  }
  return copy;
}

}  // namespace

// The plain copy still shares both machines with the original through its pointers, so these are
// replaced by copies.
View DeepCopy(const View& view) {
  View copy = view;
  copy.Target = CopyComputer(view.Target);
  copy.Source = CopyComputer(view.Source);
  return copy;
}

namespace Variants {

namespace {

// Contexts are held by pointer and NumberAnew writes new result numbers into them; without copies
// those would reach the checkpoints of the change asked.
std::vector<Checkpoint> CopyCheckpoints(const std::vector<Checkpoint>& checkpoints) {
  std::vector<Checkpoint> copies = checkpoints;
  for (Checkpoint& checkpoint : copies) {
    for (auto& context : checkpoint.Contexts) {
      if (context)
        context = std::make_shared<Context>(*context);
    }
  }
  return copies;
}

std::vector<SpacePtr> SpacesOf(const Computer& machine) {
  std::vector<SpacePtr> spaces;
  ForEachSpace(&machine, [&](const DiskGroup&, const SpacePtr& space) { spaces.push_back(space); });
  return spaces;
}

// A null space, such as one that FindSpace did not find, gives an empty set.
std::set<std::uint32_t> DisksUnder(const Space* space) {
  std::set<std::uint32_t> disks;
  for (const auto& piece : space ? space->SubDisks : Pieces{}) {
    if (piece)
      disks.insert(piece->DiskID);
  }
  return disks;
}

/// A basic group lists its spaces by where they start; a dynamic one its volumes first, in their
/// order, and then its free spaces.
void ListInOrder(DiskGroup& group) {
  if (IsDynamic(group.Scheme)) {
    // The partition is stable, so volumes and free spaces each keep their order, and the place
    // that LayFreeRoom chose for a free space among the others holds.
    std::ranges::stable_partition(
        group.Spaces, [](const SpacePtr& space) { return space->SpaceVolume != nullptr; });
    return;
  }
  // Spaces whose first pieces start at 500, 100 and 300 come out as 100, 300, 500. A space without
  // a first piece counts as starting at 0 and goes to the front.
  std::ranges::stable_sort(group.Spaces, {}, [](const SpacePtr& space) {
    return space->SubDisks.empty() || !space->SubDisks[0] ? 0 : space->SubDisks[0]->Start;
  });
}

/// Gives every group and space of the machine a number of the map, and what names them too.
void Renumber(Computer& machine, const std::map<std::uint32_t, std::uint32_t>& numbers) {
  // Each field is looked up once by its old number, so a map of 1 to 2 and 2 to 1 swaps the two
  // instead of merging them. A disk object shared by machine and group would be mapped twice and
  // the swap undone. Numbers not in the map stay.
  const auto map = [&](std::uint32_t& id) {
    if (const auto found = numbers.find(id); found != numbers.end())
      id = found->second;
  };
  for (auto& group : machine.Groups) {
    map(group->ID);
    for (auto& space : group->Spaces) {
      map(space->ID);
      map(space->GroupID);
    }
    for (auto& disk : group->Disks) {
      if (disk)
        map(disk->GroupID);
    }
  }
  for (auto& disk : machine.Disks) {
    if (disk)
      map(disk->GroupID);
  }
  for (auto& system : machine.OperatingSystems) {
    if (system && system->SpaceID)
      map(*system->SpaceID);
    if (system && system->BootSpaceID)
      map(*system->BootSpaceID);
  }
}

}  // namespace

// These schemes list volumes before free spaces, mark free spaces as part of a composite and may
// gather a disk's free room in one space.
bool IsDynamic(std::u16string_view scheme) {
  return scheme == u"PS_DYNAMIC" || scheme == u"PS_LDM" || scheme == u"PS_LVM" ||
         scheme == u"PS_APFS" || scheme == u"PS_MD" || scheme == u"PS_STRATIS";
}

// Clearing the lowest set bit leaves nothing only for a power of two: 8 & 7 is 0, but 12 & 11 is
// 8. Zero would pass that test and is excluded first.
bool IsPowerOfTwo(std::uint64_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

// The integer division drops the remainder, so a value below Alignment gives 0. Callers must check
// that the result has not fallen below the start of their range.
std::uint64_t AlignDown(std::uint64_t value) {
  return value / Alignment * Alignment;
}

Text Decimal(std::uint64_t value) {
  return Common::Utf8ToUtf16(std::to_string(value));
}

// Returns the first space with the number, or null. Callers pass 0 for an id that is not set,
// which then finds nothing unless a space is numbered 0.
SpacePtr FindSpace(const Computer* machine, std::uint32_t id) {
  SpacePtr found;
  ForEachSpace(machine, [&](const DiskGroup&, const SpacePtr& space) {
    if (!found && space->ID == id)
      found = space;
  });
  return found;
}

// Finds a volume whose space may have another number in the answer than in the view sent. Free
// spaces are passed over.
SpacePtr FindVolume(const Computer* machine, std::u16string_view strid) {
  SpacePtr found;
  ForEachSpace(machine, [&](const DiskGroup&, const SpacePtr& space) {
    if (!found && space->SpaceVolume && space->SpaceVolume->Strid == strid)
      found = space;
  });
  return found;
}

std::shared_ptr<Disk> MachineDisk(const Computer& machine, std::uint32_t id) {
  for (const auto& disk : machine.Disks) {
    if (disk && disk->ID == id)
      return disk;
  }
  return nullptr;
}

// Null when no group lists the disk; such a disk is dropped from the touched ones and gets no free
// room laid.
std::shared_ptr<DiskGroup> GroupListing(const Computer& machine, std::uint32_t diskId) {
  for (const auto& group : machine.Groups) {
    for (const auto& disk : group ? group->Disks : std::vector<std::shared_ptr<Disk>>{}) {
      if (disk && disk->ID == diskId)
        return group;
    }
  }
  return nullptr;
}

bool LiesOn(const Space& space, std::uint32_t diskId) {
  return std::ranges::any_of(space.SubDisks,
                             [&](const auto& piece) { return piece && piece->DiskID == diskId; });
}

// Gives 0 when no other volume lies on the disk. `except` leaves out one volume, so that its own
// number does not count.
std::uint32_t TopNumberOn(const Computer& machine, std::uint32_t diskId, const Space* except) {
  std::uint32_t top = 0;
  ForEachSpace(&machine, [&](const DiskGroup&, const SpacePtr& space) {
    if (space->SpaceVolume && space.get() != except && LiesOn(*space, diskId))
      top = std::max(top, space->SpaceVolume->Number);
  });
  return top;
}

// Takes the larger of two measures, as the space and its file system may disagree. With Size 1000
// and FreeSpace 400 the space uses 600; with 100 blocks of 10 bytes, 30 of them free, the file
// system uses 700, and 700 is returned.
std::uint64_t UsedBytes(const Space& space) {
  const DiskManagement::FileSystem* system =
      space.SpaceVolume ? space.SpaceVolume->VolumeFileSystem.get() : nullptr;
  // Subtracting the smaller of the two gives 0 instead of wrapping around when more blocks are
  // reported free than there are. The same form is used for bytes below.
  const std::uint64_t blocks =
      system ? system->BlockCount - std::min(system->BlockCount, system->FreeBlockCount) : 0;
  return std::max(space.Size - std::min(space.Size, space.FreeSpace),
                  blocks * (system ? system->BlockSize : 0));
}

// Code 1 is a creation whatever the target. Otherwise the target as it was in the view sent
// decides: a volume there is revised with code 2 or without a source, and put onto with a source.
// Apart from code 2, a target that is free or not found makes a put into free room.
Laying LayingOf(const View& sent, const Context& asked) {
  if (asked.Code == 1)
    return Laying::Creation;
  const SpacePtr target = FindSpace(sent.Target.get(), asked.TargetSpaceId.value_or(0));
  const bool ontoVolume = target && target->SpaceVolume;
  if (asked.Code == 2 || (!asked.SourceSpaceId && ontoVolume))
    return Laying::Revision;
  return ontoVolume ? Laying::PutOntoVolume : Laying::PutIntoFree;
}

Work::Work(const View& sent, const ChangeAsked& asked, const View& answer)
  : Sent(sent),
    Asked(asked),
    Answer(DeepCopy(answer)),
    Answered(asked.Answered),
    Checkpoints(CopyCheckpoints(asked.Checkpoints)) {
  // Both views count, so that LastId is no lower than a number used in the one sent or the one
  // answered.
  for (const View* view : {&sent, &answer}) {
    CountIds(view->Target.get());
    CountIds(view->Source.get());
  }
  // The order matters: the strids are noted before a choice can rename a volume, FindTouched adds
  // the disks of the volumes in Laid, and MeasureFree goes through the touched disks.
  FindLaid();
  for (const SpacePtr& space : Laid)
    LaidStrids.push_back(space->SpaceVolume ? space->SpaceVolume->Strid : Text());
  FindTouched();
  MeasureFree();
}

// Takes the disks as given instead of deriving them from the change, and the answer as passed,
// without a deep copy. Laid stays empty.
Work::Work(const View& sent, const ChangeAsked& asked, View answer,
           const std::set<std::uint32_t>& disks, const std::set<std::uint32_t>& split)
  : Sent(sent), Asked(asked), Answer(std::move(answer)), Touched(disks), Split(split) {
  CountIds(Answer.Target.get());
  MeasureFree();
}

void Work::CountIds(const Computer* machine) {
  ForEachSpace(machine, [&](const DiskGroup& group, const SpacePtr& space) {
    LastId = std::max({LastId, group.ID, space->ID});
  });
}

void Work::MeasureFree() {
  // Measured once, on the answer as the service gave it; from then on Relay keeps the stretches up
  // to date.
  for (const std::uint32_t disk : Touched)
    Free[disk] = FreeStretchesOf(*Answer.Target, disk);
}

std::optional<Laying> Work::Lays() const {
  if (Asked.Kind == ChangeKind::Create || Asked.Kind == ChangeKind::Revise ||
      Asked.Kind == ChangeKind::Put)
    return LayingOf(Sent, Asked.Asked);
  return std::nullopt;
}

bool Work::LaysNewVolumes() const {
  const std::optional<Laying> laying = Lays();
  // For kinds other than an Apply, `laying` is empty and equals no value, so only the kinds named
  // here count.
  return Asked.Kind == ChangeKind::Copy || Asked.Kind == ChangeKind::AutomapVolumes ||
         laying == Laying::Creation || laying == Laying::PutIntoFree;
}

// Moves or resizes a laid volume by its first piece and throws if it has none. The free spaces in
// the view are stale until ReportDerived runs.
void Work::Relay(Space& space, std::uint64_t start, std::uint64_t size) {
  SubDisk& piece = *space.SubDisks.at(0);
  Stretches& free = Free[piece.DiskID];
  // The old extent is given back before the new one is cut out, and both before the piece is
  // overwritten. With a piece at 100 to 300 and free room from 300 to 500, a relay to start 100
  // and size 100 joins 100 to 500 and leaves 200 to 500 free.
  free = Without(With(free, piece.Start, piece.Start + piece.Size), start, start + size);
  piece.Start = start;
  piece.Size = size;
  space.Size = size;
  if (space.SpaceVolume && space.SpaceVolume->VolumeFileSystem)
    space.SpaceVolume->VolumeFileSystem->Size = size;
}

// The range of bytes, end excluded, within which a choice may place the laid volume. A copy may
// use the target disk from Alignment to its end; an Apply has the first piece of the space that it
// names in the view sent.
std::pair<std::uint64_t, std::uint64_t> Work::BoundOf(const Space& laid) const {
  const SubDisk& piece = *laid.SubDisks.at(0);
  if (Asked.Kind == ChangeKind::Copy) {
    const auto disk = MachineDisk(*Answer.Target, piece.DiskID);
    return {Alignment, disk ? disk->Size : piece.Start + piece.Size};
  }
  if (const SpacePtr asked = FindSpace(Sent.Target.get(), Asked.Asked.TargetSpaceId.value_or(0));
      asked && Asked.Kind != ChangeKind::AutomapVolumes) {
    const SubDisk& room = *asked->SubDisks.at(0);
    return {room.Start, room.Start + room.Size};
  }
  // Reached by a mapping of volumes, or when the target is not found: the bound is the free
  // stretch of the view sent that holds the whole piece. If none does, the volume's own extent is
  // the bound and leaves it no room to move.
  for (const auto& [start, end] : FreeStretchesOf(*Sent.Target, piece.DiskID)) {
    if (start <= piece.Start && piece.Start + piece.Size <= end)
      return {start, end};
  }
  return {piece.Start, piece.Start + piece.Size};
}

// Removes the free spaces with a piece on the disk from the groups and returns their numbers for
// reuse through NextNumber.
std::vector<std::uint32_t> Work::TakeFreeSpaces(std::uint32_t diskId) {
  std::vector<std::uint32_t> numbers;
  for (const auto& group : Answer.Target->Groups) {
    std::erase_if(group->Spaces, [&](const SpacePtr& space) {
      if (space->SpaceVolume || !LiesOn(*space, diskId))
        return false;
      numbers.push_back(space->ID);
      return true;
    });
  }
  // NextNumber takes from the back, so the reversal makes it hand the numbers out in listed order:
  // free spaces 5 and 7 are kept as 7, 5, and 5 goes first.
  std::reverse(numbers.begin(), numbers.end());
  return numbers;
}

// Once the old numbers are used up, as when a split makes more free spaces than there were, fresh
// ones follow.
std::uint32_t Work::NextNumber(std::vector<std::uint32_t>& numbers) {
  if (numbers.empty())
    return FreshId();
  const std::uint32_t id = numbers.back();
  numbers.pop_back();
  return id;
}

// Puts a disk's free spaces and its own fields back as they were in the view sent, while groups
// and spaces keep the answer's numbering. It is no longer touched afterwards, so ReportDerived
// does not lay its free room anew.
void Work::RestoreAsSent(std::uint32_t diskId) {
  Touched.erase(diskId);
  Split.erase(diskId);
  Free.erase(diskId);
  // Spaces of this view are moved into the answer and renumbered below; taken from Sent itself,
  // they would change the view sent.
  const View sent = DeepCopy(Sent);
  // The numbers that the answer gave its free spaces there go to those of the view sent.
  std::vector<std::uint32_t> numbers = TakeFreeSpaces(diskId);
  const auto group = GroupListing(*Answer.Target, diskId);
  for (const SpacePtr& space : SpacesOf(*sent.Target)) {
    // Volumes on the disk are left as the answer has them; only free spaces are brought back.
    if (space->SpaceVolume || !LiesOn(*space, diskId) || !group)
      continue;
    space->ID = NextNumber(numbers);
    space->GroupID = group->ID;
    group->Spaces.push_back(space);
  }
  for (const auto& each : Answer.Target->Groups)
    ListInOrder(*each);
  const auto restore = [&](std::shared_ptr<Disk>& disk, const std::shared_ptr<Disk>& was) {
    if (!disk || !was || disk->ID != diskId || was->ID != diskId)
      return;
    // The group may have another number in the answer than in the view sent, so the disk keeps the
    // answer's number for it.
    const std::uint32_t groupId = disk->GroupID;
    disk = std::make_shared<Disk>(*was);
    disk->GroupID = groupId;
  };
  for (auto& disk : Answer.Target->Disks) {
    for (const auto& was : sent.Target->Disks)
      restore(disk, was);
  }
  for (const auto& each : Answer.Target->Groups) {
    for (auto& disk : each->Disks) {
      for (const auto& sentGroup : sent.Target->Groups) {
        for (const auto& was : sentGroup->Disks)
          restore(disk, was);
      }
    }
  }
}

// Rebuilds what follows from the volumes' places on each touched disk. A volume moved after this
// call would no longer match the listed free spaces.
void Work::ReportDerived() {
  for (const std::uint32_t disk : Touched)
    LayFreeRoom(disk);
}

// Collects the volumes that the change laid, as pointers into the answer's copy, so that a choice
// changes the answer through them.
void Work::FindLaid() {
  const Computer* target = Answer.Target.get();
  switch (Asked.Kind) {
    case ChangeKind::Create:
    case ChangeKind::Put:
    case ChangeKind::Revise: {
      const SpacePtr asked = FindSpace(Sent.Target.get(), Asked.Asked.TargetSpaceId.value_or(0));
      const Laying laying = LayingOf(Sent, Asked.Asked);
      // A new volume is known only by the result number answered. A revised or overwritten one is
      // found by the strid it had in the view sent, since its number may differ.
      SpacePtr laid;
      if (laying == Laying::Creation || laying == Laying::PutIntoFree)
        laid = FindSpace(target, Answered.ResultPartitionId.value_or(0));
      else if (asked && asked->SpaceVolume)
        laid = FindVolume(target, asked->SpaceVolume->Strid);
      if (laid)
        Laid.push_back(laid);
      break;
    }
    case ChangeKind::Copy:
      ForEachSpace(target, [&](const DiskGroup&, const SpacePtr& space) {
        if (space->SpaceVolume && LiesOn(*space, Asked.TargetDisk))
          Laid.push_back(space);
      });
      break;
    case ChangeKind::AutomapVolumes:
      for (const Checkpoint& checkpoint : Checkpoints) {
        for (const auto& context : checkpoint.Contexts) {
          if (context && context->ResultPartitionId) {
            if (SpacePtr laid = FindSpace(target, *context->ResultPartitionId))
              Laid.push_back(laid);
          }
        }
      }
      break;
    default:
      break;
  }
}

// Joins the disks that the request names with those under the laid volumes, so FindLaid must have
// run.
void Work::FindTouched() {
  switch (Asked.Kind) {
    case ChangeKind::Copy:
      Touched.insert(Asked.TargetDisk);
      break;
    case ChangeKind::Delete:
      // Looked up in the view sent, because the answer no longer holds the deleted space.
      Touched = DisksUnder(FindSpace(Sent.Target.get(), Asked.Space).get());
      break;
    case ChangeKind::Convert:
      Touched.insert(Asked.Disk);
      break;
    case ChangeKind::Create:
    case ChangeKind::Put:
    case ChangeKind::Revise:
      Touched =
          DisksUnder(FindSpace(Sent.Target.get(), Asked.Asked.TargetSpaceId.value_or(0)).get());
      break;
    // A mapping of volumes gets its disks from Laid below; the other kinds that come here touch
    // none.
    default:
      break;
  }
  for (const SpacePtr& space : Laid)
    Touched.merge(DisksUnder(space.get()));
  // A disk that no group lists has no free room to lay out.
  std::erase_if(Touched, [&](std::uint32_t disk) { return !GroupListing(*Answer.Target, disk); });
}

// Gathers the free spaces of one disk into sorted stretches. Neighbours are joined, so free spaces
// at 100 to 200 and 200 to 300 give one stretch from 100 to 300, and how the service had split
// them is not kept. Pieces of size 0 are skipped.
Stretches Work::FreeStretchesOf(const Computer& machine, std::uint32_t disk) {
  Stretches free;
  ForEachSpace(&machine, [&](const DiskGroup&, const SpacePtr& space) {
    if (space->SpaceVolume)
      return;
    for (const auto& piece : space->SubDisks) {
      if (piece && piece->DiskID == disk && piece->Size != 0)
        free = With(free, piece->Start, piece->Start + piece->Size);
    }
  });
  return free;
}

// Adds a range and returns the stretches sorted and without overlap.
Stretches Work::With(const Stretches& stretches, std::uint64_t start, std::uint64_t end) {
  Stretches all = stretches;
  all.emplace_back(start, end);
  std::ranges::sort(all);
  Stretches joined;
  for (const auto& stretch : all) {
    // Equality joins ranges that only touch: 0 to 50 and 50 to 80 become 0 to 80. The maximum
    // keeps the longer end when one range lies inside another.
    if (!joined.empty() && stretch.first <= joined.back().second)
      joined.back().second = std::max(joined.back().second, stretch.second);
    else
      joined.push_back(stretch);
  }
  return joined;
}

// Cuts a range out, ends excluded: 0 to 100 without 40 to 60 leaves 0 to 40 and 60 to 100. A
// stretch that only touches the range is kept whole, and one inside it disappears.
Stretches Work::Without(const Stretches& stretches, std::uint64_t start, std::uint64_t end) {
  Stretches left;
  for (const auto& [from, to] : stretches) {
    if (to <= start || end <= from) {
      left.emplace_back(from, to);
      continue;
    }
    if (from < start)
      left.emplace_back(from, start);
    if (end < to)
      left.emplace_back(end, to);
  }
  return left;
}

// The name comes from the view sent: that of the first free space on this disk, else of the first
// on the machine, else the constant.
Text Work::FreeSpaceName(std::uint32_t disk) const {
  std::optional<Text> ofDisk;
  std::optional<Text> ofMachine;
  ForEachSpace(Sent.Target.get(), [&](const DiskGroup&, const SpacePtr& space) {
    if (space->SpaceVolume)
      return;
    if (!ofDisk && LiesOn(*space, disk))
      ofDisk = space->DisplayName;
    if (!ofMachine)
      ofMachine = space->DisplayName;
  });
  return ofDisk.value_or(ofMachine.value_or(Text(Unallocated)));
}

// Replaces the listed free spaces of a disk by ones made from its measured stretches, then
// rebuilds the piece lists of the disk and of the groups' copies of it.
void Work::LayFreeRoom(std::uint32_t diskId) {
  Computer& target = *Answer.Target;
  const auto group = GroupListing(target, diskId);
  const auto disk = MachineDisk(target, diskId);
  if (!group || !disk)
    return;
  // The free room of the disk is listed where its first free space was, in the answer or else
  // in the view sent.
  const auto isFreeHere = [&](const SpacePtr& space) {
    return !space->SpaceVolume && LiesOn(*space, diskId);
  };
  // Equals the size of the list when the answer has no free space on this disk; only then is the
  // view sent asked for the place.
  auto place = static_cast<std::size_t>(std::ranges::find_if(group->Spaces, isFreeHere) -
                                        group->Spaces.begin());
  if (const auto sentGroup = GroupListing(*Sent.Target, diskId);
      place == group->Spaces.size() && sentGroup) {
    const auto first = std::ranges::find_if(sentGroup->Spaces, isFreeHere);
    place = std::min(place, static_cast<std::size_t>(first - sentGroup->Spaces.begin()));
    // A dynamic group lists it after the free spaces that came before it.
    if (IsDynamic(group->Scheme) && first != sentGroup->Spaces.end()) {
      // Starts right after the volumes, then moves behind each free space that preceded this
      // disk's in the view sent and is still in the answer.
      place = static_cast<std::size_t>(std::ranges::count_if(
          group->Spaces, [](const SpacePtr& space) { return space->SpaceVolume != nullptr; }));
      for (auto each = sentGroup->Spaces.begin(); each != first; ++each) {
        for (std::size_t i = place; i < group->Spaces.size(); ++i) {
          // A free space is named by its disk and its start.
          const Space& there = *group->Spaces[i];
          if (!there.SpaceVolume && !there.SubDisks.empty() && !(*each)->SubDisks.empty() &&
              there.SubDisks[0]->DiskID == (*each)->SubDisks[0]->DiskID &&
              there.SubDisks[0]->Start == (*each)->SubDisks[0]->Start)
            place = i + 1;
        }
      }
    }
  }
  // The free spaces that were there give their numbers to those laid anew, in order.
  std::vector<std::uint32_t> numbers = TakeFreeSpaces(diskId);
  place = std::min(place, group->Spaces.size());
  Stretches stretches;
  // A split lies on a sector boundary of the disk.
  const std::uint64_t sector = disk->SectorSize ? disk->SectorSize : 1;
  for (const auto& [start, end] : Free[diskId]) {
    // For a stretch from 0 to 1000 with 100 bytes to leave, this gives 0 to 900 and 900 to 1000;
    // with 1000 or more to leave, the stretch stays whole.
    if (LeftAtEnd && Split.contains(diskId)) {
      // The last bytes of the stretch in a free space of their own: of 0 bytes, where none.
      if (*LeftAtEnd >= end - start) {
        stretches.emplace_back(start, end);
      } else {
        stretches.emplace_back(start, end - *LeftAtEnd);
        stretches.emplace_back(end - *LeftAtEnd, end);
      }
      continue;
    }
    // The first sector boundary strictly after the start: with sectors of 512, a start of 1000
    // gives 1024, and a start of 1024 gives 1536. The aligned middle may instead fall at or before
    // the start of a short stretch, which then stays whole.
    const std::uint64_t middle =
        SplitOnFirstSector ? (start / sector + 1) * sector : AlignDown(start + (end - start) / 2);
    if (Split.contains(diskId) && middle > start && middle < end) {
      stretches.emplace_back(start, middle);
      stretches.emplace_back(middle, end);
    } else {
      stretches.emplace_back(start, end);
    }
  }
  const Text name = FreeSpaceName(diskId);
  if (Gathered.contains(diskId) && IsDynamic(group->Scheme) && stretches.size() > 1) {
    // One free space of all the stretches of the disk, a piece each.
    auto space = std::make_shared<Space>();
    space->ID = NextNumber(numbers);
    for (const auto& [start, end] : stretches) {
      space->Size += end - start;
      space->SubDisks.push_back(std::make_shared<SubDisk>(
          SubDisk{.DiskID = diskId, .Start = start, .Size = end - start}));
    }
    // Emptied so that the loop below adds no separate free spaces for the same room.
    stretches.clear();
    space->DisplayName = name;
    space->GroupID = group->ID;
    space->PsType = group->Scheme;
    space->IsPartOfComposite = true;
    space->FreeSpace = space->Size;
    // Advancing the place keeps the free spaces in the order of their stretches.
    group->Spaces.insert(group->Spaces.begin() + static_cast<std::ptrdiff_t>(place++),
                         std::move(space));
  }
  for (const auto& [start, end] : stretches) {
    auto space = std::make_shared<Space>();
    space->ID = NextNumber(numbers);
    space->Size = end - start;
    space->SubDisks = {
        std::make_shared<SubDisk>(SubDisk{.DiskID = diskId, .Start = start, .Size = end - start})};
    space->DisplayName = name;
    space->GroupID = group->ID;
    space->PsType = group->Scheme;
    space->IsPartOfComposite = IsDynamic(group->Scheme);
    space->FreeSpace = space->Size;
    group->Spaces.insert(group->Spaces.begin() + static_cast<std::ptrdiff_t>(place++),
                         std::move(space));
  }
  // In a basic group the start of each space decides the order in the end, whatever place was
  // chosen above; in a dynamic group the chosen place stays.
  ListInOrder(*group);
  // The disk lists the pieces of volumes and free spaces alike, in the order of the group's
  // spaces. They are copies, so changing a space's piece later does not change this list.
  Pieces pieces;
  for (const SpacePtr& space : group->Spaces) {
    for (const auto& piece : space->SubDisks) {
      if (piece && piece->DiskID == diskId)
        pieces.push_back(std::make_shared<SubDisk>(*piece));
    }
  }
  if (ReversePieces)
    std::reverse(pieces.begin(), pieces.end());
  disk->SubDisks = pieces;
  for (const auto& each : target.Groups) {
    for (auto& copy : each->Disks) {
      if (!copy || copy->ID != diskId)
        continue;
      copy->SubDisks = pieces;
      // Applied on top of ReversePieces: with both set, the copies are back in the group's order
      // while the machine's disk is reversed.
      if (ReverseCopyPieces)
        std::reverse(copy->SubDisks.begin(), copy->SubDisks.end());
      // The assignment above copied only pointers, which the machine's disk and each group's copy
      // would otherwise share.
      CopyPieces(copy->SubDisks);
      copy->BaseSchema = disk->BaseSchema;
      copy->HasMbr = disk->HasMbr;
      copy->NTSignature = disk->NTSignature;
    }
  }
}

// Splits the answer's script into the part that was sent and the lines added to it. If it does not
// begin with the script sent, all of it counts as kept and nothing as added, so NumberAnew leaves
// it unchanged.
std::pair<std::string, std::string> SplitScript(const View& sent, const View& answer) {
  if (answer.Script.starts_with(sent.Script))
    return {sent.Script, answer.Script.substr(sent.Script.size())};
  return {answer.Script, {}};
}

// Replaces numbers only after "result=" and, with `arrows`, after "->". With 5 mapped to 9,
// "result=5" becomes "result=9" and "3->5" becomes "3->9"; the number before the arrow stays.
// Spaces and line breaks are copied as they are.
std::string RenumberLines(const std::string& lines, bool arrows,
                          const std::map<std::uint32_t, std::uint32_t>& numbers) {
  const auto mapped = [&](std::string_view word) {
    std::uint32_t id = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), id);
    const auto found = numbers.find(id);
    // from_chars stops at the first character that is no digit, so the end is checked too: "5x" is
    // kept as it is, like a number that is not in the map.
    if (fault != std::errc() || end != word.data() + word.size() || found == numbers.end())
      return std::string(word);
    return std::to_string(found->second);
  };
  std::string out;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t stop = std::min(lines.find_first_of(" \n", at), lines.size());
    const std::string_view word(lines.data() + at, stop - at);
    if (word.starts_with("result="))
      out += "result=" + mapped(word.substr(7));
    else if (const std::size_t arrow = word.find("->"); arrows && arrow != word.npos)
      out += std::string(word.substr(0, arrow + 2)) + mapped(word.substr(arrow + 2));
    else
      out += word;
    if (stop < lines.size())
      out += lines[stop];
    at = stop + 1;
  }
  return out;
}

// Gives the groups and spaces of one machine new numbers and carries them to everything in the
// answer that names them.
void NumberAnew(
    Work& work, bool source,
    const std::function<std::vector<std::uint32_t>(std::vector<std::uint32_t>)>& number) {
  Computer* machine = source ? work.Answer.Source.get() : work.Answer.Target.get();
  if (!machine)
    return;
  std::vector<std::uint32_t> ids;
  for (const auto& group : machine->Groups) {
    ids.push_back(group->ID);
    for (const auto& space : group->Spaces)
      ids.push_back(space->ID);
  }
  // `number` gets the ids in listed order, each group before its spaces, and must return at least
  // as many, since they are paired by index.
  const std::vector<std::uint32_t> anew = number(ids);
  std::map<std::uint32_t, std::uint32_t> numbers;
  for (std::size_t i = 0; i < ids.size(); ++i)
    numbers.emplace(ids[i], anew[i]);
  Renumber(*machine, numbers);
  // The result, the checkpoints and the script are mapped only when the target is numbered anew.
  if (source)
    return;
  const auto map = [&](std::optional<std::uint32_t>& id) {
    if (id && numbers.contains(*id))
      id = numbers.at(*id);
  };
  map(work.Answered.ResultPartitionId);
  const bool volumes = work.Asked.Kind == ChangeKind::AutomapVolumes;
  for (Checkpoint& checkpoint : work.Checkpoints) {
    for (auto& context : checkpoint.Contexts) {
      // Its target names a space of the view sent; its result one of the answer.
      if (context && volumes)
        map(context->ResultPartitionId);
    }
  }
  // Lines that were already in the script sent keep their numbers; only those that this change
  // added are rewritten.
  const auto [kept, added] = SplitScript(work.Sent, work.Answer);
  work.Answer.Script = kept + RenumberLines(added, volumes, numbers);
}

// Cuts a volume down from its end, keeping its start, and returns false without a change if the
// size is not smaller. The bytes cut off become free room through Relay.
bool Shrink(Work& work, Space& space, Volume& volume, std::uint64_t size, std::uint64_t used) {
  if (size >= space.Size)
    return false;
  work.Relay(space, space.SubDisks.at(0)->Start, size);
  space.FreeSpace = size - std::min(size, used);
  if (FileSystem* fs = volume.VolumeFileSystem.get()) {
    // The used blocks are counted before BlockCount is overwritten. With 200 blocks of 4 bytes,
    // 150 of them free, a size of 400 gives 100 blocks, of which the 50 used leave 50 free.
    const std::uint64_t usedBlocks = fs->BlockCount - std::min(fs->BlockCount, fs->FreeBlockCount);
    fs->BlockCount = fs->BlockSize ? size / fs->BlockSize : 0;
    fs->FreeBlockCount = fs->BlockCount - std::min(fs->BlockCount, usedBlocks);
  }
  return true;
}

// Tries base-1, base-2 and so on until no space on the target of either view has that text in the
// field, so the new name matches neither an old nor a current one.
Text Unused(const Work& work, const Text& base, const std::function<Text(const Space&)>& field) {
  for (unsigned n = 1;; ++n) {
    const Text candidate = base + u"-" + Decimal(n);
    bool used = false;
    for (const View* view : {&work.Sent, &work.Answer}) {
      ForEachSpace(view->Target.get(), [&](const DiskGroup&, const SpacePtr& space) {
        used = used || field(*space) == candidate;
      });
    }
    if (!used)
      return candidate;
  }
}

// Makes a reader of one volume field for Unused. A free space reads as empty text, which never
// equals a candidate, as each ends in a dash and a number.
std::function<Text(const Space&)> OfVolume(Text Volume::*field) {
  return [field](const Space& space) {
    return space.SpaceVolume ? (*space.SpaceVolume).*field : Text();
  };
}

// Counts Data1 up until no volume on the target of either view has the GUID. The salt is also in
// the last byte, so salts 1 and 2 still give different GUIDs when the first is counted up to the
// Data1 of the second.
Common::Guid OtherGuid(const Work& work, unsigned salt) {
  Common::Guid guid{.Data1 = 0x0A17E000u + salt, .Data2 = 0x4000, .Data3 = 0x4000};
  guid.Data4 = {0x80, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(salt)};
  for (;; ++guid.Data1) {
    bool used = false;
    for (const View* view : {&work.Sent, &work.Answer}) {
      ForEachSpace(view->Target.get(), [&](const DiskGroup&, const SpacePtr& space) {
        used = used || (space->SpaceVolume && space->SpaceVolume->VolumeGuid == guid);
      });
    }
    if (!used)
      return guid;
  }
}

}  // namespace Variants

}  // namespace Fake
