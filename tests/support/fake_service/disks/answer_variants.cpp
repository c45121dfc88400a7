#include "tests/support/fake_service/disks/answer_variants.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"

namespace Fake {

using namespace DiskManagement;

namespace {

using Text = std::u16string;
using SpacePtr = std::shared_ptr<Space>;
using Pieces = std::vector<std::shared_ptr<SubDisk>>;
/// Stretches of a disk's bytes, each [start, end).
using Stretches = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

constexpr std::uint64_t Alignment = 1024 * 1024;
constexpr std::u16string_view Unallocated = u"Unallocated";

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

std::vector<Checkpoint> CopyCheckpoints(const std::vector<Checkpoint>& checkpoints) {
  std::vector<Checkpoint> copies = checkpoints;
  for (Checkpoint& checkpoint : copies) {
    checkpoint.Precondition = DeepCopy(checkpoint.Precondition);
    for (auto& context : checkpoint.Contexts) {
      if (context)
        context = std::make_shared<Context>(*context);
    }
  }
  return copies;
}

bool IsDynamic(std::u16string_view scheme) {
  return scheme == u"PS_DYNAMIC" || scheme == u"PS_LDM" || scheme == u"PS_LVM" ||
         scheme == u"PS_APFS" || scheme == u"PS_MD" || scheme == u"PS_STRATIS";
}

bool IsPowerOfTwo(std::uint64_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

std::uint64_t AlignDown(std::uint64_t value) {
  return value / Alignment * Alignment;
}

template <typename Visit>
void ForEachSpace(const Computer* machine, Visit visit) {
  if (!machine)
    return;
  for (const auto& group : machine->Groups) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>{}) {
      if (space)
        visit(*group, space);
    }
  }
}

std::vector<SpacePtr> SpacesOf(const Computer& machine) {
  std::vector<SpacePtr> spaces;
  ForEachSpace(&machine, [&](const DiskGroup&, const SpacePtr& space) { spaces.push_back(space); });
  return spaces;
}

SpacePtr FindSpace(const Computer* machine, std::uint32_t id) {
  SpacePtr found;
  ForEachSpace(machine, [&](const DiskGroup&, const SpacePtr& space) {
    if (!found && space->ID == id)
      found = space;
  });
  return found;
}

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

std::set<std::uint32_t> DisksUnder(const Space* space) {
  std::set<std::uint32_t> disks;
  for (const auto& piece : space ? space->SubDisks : Pieces{}) {
    if (piece)
      disks.insert(piece->DiskID);
  }
  return disks;
}

Text Decimal(std::uint64_t value) {
  return Common::Utf8ToUtf16(std::to_string(value));
}

/// The way the context lays its volume, as the documents tell the paths of an Apply apart.
enum class Laying { Revision, Creation, PutIntoFree, PutOntoVolume };

Laying LayingOf(const View& sent, const Context& asked) {
  if (asked.Code == 1)
    return Laying::Creation;
  const SpacePtr target = FindSpace(sent.Target.get(), asked.TargetSpaceId.value_or(0));
  const bool ontoVolume = target && target->SpaceVolume;
  if (asked.Code == 2 || (!asked.SourceSpaceId && ontoVolume))
    return Laying::Revision;
  return ontoVolume ? Laying::PutOntoVolume : Laying::PutIntoFree;
}

const char* KindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Copy:
      return "CopyDisk";
    case ChangeKind::CopyMbr:
      return "CopyDisk of the MBR";
    case ChangeKind::Delete:
      return "Delete";
    case ChangeKind::Create:
      return "Apply, a creation";
    case ChangeKind::Revise:
      return "Apply, a revision";
    case ChangeKind::Put:
      return "Apply, a put";
    case ChangeKind::Convert:
      return "ConvertDisk";
    case ChangeKind::Source:
      return "SetSource";
    case ChangeKind::Setting:
      return "a setting";
    case ChangeKind::AutomapDisks:
      return "AutomapDisks";
    case ChangeKind::AutomapVolumes:
      return "AutomapVolumes";
  }
  return "a change";
}

/// One answer being made: the correct one, changed choice by choice, with what each change
/// carries along.
class Work {
public:
  Work(const View& sent, const ChangeAsked& asked, const View& answer)
    : Sent(sent),
      Asked(asked),
      Answer(DeepCopy(answer)),
      Answered(asked.Answered),
      Checkpoints(CopyCheckpoints(asked.Checkpoints)) {
    for (const View* view : {&sent, &answer}) {
      for (const Computer* machine : {view->Target.get(), view->Source.get()}) {
        ForEachSpace(machine, [&](const DiskGroup& group, const SpacePtr& space) {
          LastId = std::max({LastId, group.ID, space->ID});
        });
      }
    }
    FindLaid();
    for (const SpacePtr& space : Laid)
      LaidStrids.push_back(space->SpaceVolume ? space->SpaceVolume->Strid : Text());
    FindTouched();
    for (const std::uint32_t disk : Touched)
      Free[disk] = FreeStretchesOf(*Answer.Target, disk);
  }

  /// Reports the disks of the answer, as it is, each as a change that touches it would.
  Work(const View& sent, const ChangeAsked& asked, View answer,
       const std::set<std::uint32_t>& disks, const std::set<std::uint32_t>& split)
    : Sent(sent), Asked(asked), Answer(std::move(answer)), Touched(disks), Split(split) {
    ForEachSpace(Answer.Target.get(), [&](const DiskGroup& group, const SpacePtr& space) {
      LastId = std::max({LastId, group.ID, space->ID});
    });
    for (const std::uint32_t disk : Touched)
      Free[disk] = FreeStretchesOf(*Answer.Target, disk);
  }

  const View& Sent;
  const ChangeAsked& Asked;
  View Answer;
  Context Answered;
  std::vector<Checkpoint> Checkpoints;
  /// The strids of the volumes that the change lays, as the service's own answer named them.
  std::vector<Text> LaidStrids;
  /// The spaces that the change lays, in the answer.
  std::vector<SpacePtr> Laid;
  /// The disks of the target that the change touches, and the free room of each.
  std::set<std::uint32_t> Touched;
  std::map<std::uint32_t, Stretches> Free;
  /// The disks whose stretches of free room are each laid out as two free spaces.
  std::set<std::uint32_t> Split;
  /// Whether a disk lists its own pieces from its end.
  bool ReversePieces = false;

  std::optional<Laying> Lays() const {
    if (Asked.Kind == ChangeKind::Create || Asked.Kind == ChangeKind::Revise ||
        Asked.Kind == ChangeKind::Put)
      return LayingOf(Sent, Asked.Asked);
    return std::nullopt;
  }

  bool LaysNewVolumes() const {
    const std::optional<Laying> laying = Lays();
    return Asked.Kind == ChangeKind::Copy || Asked.Kind == ChangeKind::AutomapVolumes ||
           laying == Laying::Creation || laying == Laying::PutIntoFree;
  }

  std::uint32_t FreshId() { return ++LastId; }

  /// Moves a laid space to another place on its disk, of another size: the room that it leaves
  /// becomes free, and the room that it takes is no longer.
  void Relay(Space& space, std::uint64_t start, std::uint64_t size) {
    SubDisk& piece = *space.SubDisks.at(0);
    Stretches& free = Free[piece.DiskID];
    free = Without(With(free, piece.Start, piece.Start + piece.Size), start, start + size);
    piece.Start = start;
    piece.Size = size;
    space.Size = size;
    if (space.SpaceVolume && space.SpaceVolume->VolumeFileSystem)
      space.SpaceVolume->VolumeFileSystem->Size = size;
  }

  /// Where a laid space may lie on its disk: the free space asked of an Apply, the stretch of
  /// the free room of the view sent that holds it of a mapping, and the target disk of a copy.
  std::pair<std::uint64_t, std::uint64_t> BoundOf(const Space& laid) const {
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
    for (const auto& [start, end] : FreeStretchesOf(*Sent.Target, piece.DiskID)) {
      if (start <= piece.Start && piece.Start + piece.Size <= end)
        return {start, end};
    }
    return {piece.Start, piece.Start + piece.Size};
  }

  /// Lays each volume of a mapping into the first stretch of free room of the view sent, on
  /// another basic disk, that holds it: its space listed in that disk's group, its number one
  /// that the disk does not carry, its checkpoint's target that disk's free space.
  bool MapElsewhere() {
    bool moved = false;
    for (Checkpoint& checkpoint : Checkpoints) {
      for (auto& context : checkpoint.Contexts) {
        const SpacePtr laid = context && context->ResultPartitionId
                                  ? FindSpace(Answer.Target.get(), *context->ResultPartitionId)
                                  : nullptr;
        if (!laid || laid->SubDisks.size() != 1)
          continue;
        const std::uint32_t from = laid->SubDisks[0]->DiskID;
        const std::uint64_t size = laid->Size;
        ForEachSpace(Sent.Target.get(), [&](const DiskGroup& group, const SpacePtr& free) {
          const SubDisk* piece = free->SubDisks.empty() ? nullptr : free->SubDisks[0].get();
          if (moved || free->SpaceVolume || !piece || piece->DiskID == from || piece->Size < size ||
              group.Disks.size() != 1 || IsDynamic(group.Scheme))
            return;
          const std::uint32_t to = piece->DiskID;
          const auto target = GroupListing(*Answer.Target, to);
          if (!target)
            return;
          Stretches& left = Free[from];
          left = With(left, laid->SubDisks[0]->Start, laid->SubDisks[0]->Start + size);
          Touched.insert(to);
          if (!Free.contains(to))
            Free[to] = FreeStretchesOf(*Answer.Target, to);
          Free[to] = Without(Free[to], piece->Start, piece->Start + size);
          laid->SubDisks[0] =
              std::make_shared<SubDisk>(SubDisk{.DiskID = to, .Start = piece->Start, .Size = size});
          laid->GroupID = target->ID;
          laid->PsType = target->Scheme;
          laid->IsPartOfComposite = IsDynamic(target->Scheme);
          std::uint32_t top = 0;
          ForEachSpace(Answer.Target.get(), [&](const DiskGroup&, const SpacePtr& each) {
            if (each->SpaceVolume && each != laid && LiesOn(*each, to))
              top = std::max(top, each->SpaceVolume->Number);
          });
          if (laid->SpaceVolume)
            laid->SpaceVolume->Number = top + 1;
          for (const auto& each : Answer.Target->Groups)
            std::erase(each->Spaces, laid);
          target->Spaces.push_back(laid);
          context->TargetSpaceId = free->ID;
          moved = true;
          if (std::ranges::none_of(Laid, [&](const SpacePtr& each) { return LiesOn(*each, from); }))
            RestoreAsSent(from);
        });
      }
    }
    return moved;
  }

  /// Leaves the disk as the view sent held it, and its free spaces, once the change lays nothing
  /// on it any more.
  void RestoreAsSent(std::uint32_t diskId) {
    Touched.erase(diskId);
    Split.erase(diskId);
    Free.erase(diskId);
    const View sent = DeepCopy(Sent);
    // The numbers that the answer gave its free spaces there go to those of the view sent.
    std::vector<std::uint32_t> numbers;
    for (const auto& group : Answer.Target->Groups) {
      std::erase_if(group->Spaces, [&](const SpacePtr& space) {
        if (space->SpaceVolume || !LiesOn(*space, diskId))
          return false;
        numbers.push_back(space->ID);
        return true;
      });
    }
    std::reverse(numbers.begin(), numbers.end());
    const auto group = GroupListing(*Answer.Target, diskId);
    for (const SpacePtr& space : SpacesOf(*sent.Target)) {
      if (space->SpaceVolume || !LiesOn(*space, diskId) || !group)
        continue;
      space->ID = numbers.empty() ? FreshId() : numbers.back();
      if (!numbers.empty())
        numbers.pop_back();
      space->GroupID = group->ID;
      group->Spaces.push_back(space);
    }
    for (const auto& group : Answer.Target->Groups) {
      std::ranges::stable_sort(group->Spaces, {}, [](const SpacePtr& space) {
        return space->SubDisks.empty() || !space->SubDisks[0] ? 0 : space->SubDisks[0]->Start;
      });
    }
    const auto restore = [&](std::shared_ptr<Disk>& disk, const std::shared_ptr<Disk>& was) {
      if (!disk || !was || disk->ID != diskId || was->ID != diskId)
        return;
      const std::uint32_t groupId = disk->GroupID;
      disk = std::make_shared<Disk>(*was);
      disk->GroupID = groupId;
    };
    for (auto& disk : Answer.Target->Disks) {
      for (const auto& was : sent.Target->Disks)
        restore(disk, was);
    }
    for (const auto& group : Answer.Target->Groups) {
      for (auto& disk : group->Disks) {
        for (const auto& sentGroup : sent.Target->Groups) {
          for (const auto& was : sentGroup->Disks)
            restore(disk, was);
        }
      }
    }
  }

  /// Reports on every disk that the change touches what follows from its spaces, as the
  /// documents say a disk does: its free spaces, its list of pieces and the groups' copies of it.
  void ReportDerived() {
    for (const std::uint32_t disk : Touched)
      LayFreeRoom(disk);
  }

private:
  std::uint32_t LastId = 0;

  void FindLaid() {
    const Computer* target = Answer.Target.get();
    switch (Asked.Kind) {
      case ChangeKind::Create:
      case ChangeKind::Put:
      case ChangeKind::Revise: {
        const SpacePtr asked = FindSpace(Sent.Target.get(), Asked.Asked.TargetSpaceId.value_or(0));
        const Laying laying = LayingOf(Sent, Asked.Asked);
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

  void FindTouched() {
    switch (Asked.Kind) {
      case ChangeKind::Copy:
        Touched.insert(Asked.TargetDisk);
        break;
      case ChangeKind::Delete:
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
      default:
        break;
    }
    for (const SpacePtr& space : Laid)
      Touched.merge(DisksUnder(space.get()));
    // Only the disks of basic groups are laid out here: one disk, pieces of one space each.
    std::erase_if(Touched, [&](std::uint32_t disk) {
      const auto group = GroupListing(*Answer.Target, disk);
      return !group || group->Disks.size() != 1 || IsDynamic(group->Scheme);
    });
  }

  static Stretches FreeStretchesOf(const Computer& machine, std::uint32_t disk) {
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

  static Stretches With(const Stretches& stretches, std::uint64_t start, std::uint64_t end) {
    Stretches all = stretches;
    all.emplace_back(start, end);
    std::ranges::sort(all);
    Stretches joined;
    for (const auto& stretch : all) {
      if (!joined.empty() && stretch.first <= joined.back().second)
        joined.back().second = std::max(joined.back().second, stretch.second);
      else
        joined.push_back(stretch);
    }
    return joined;
  }

  static Stretches Without(const Stretches& stretches, std::uint64_t start, std::uint64_t end) {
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

  /// As the view sent names the free spaces of the disk, else those of the machine.
  Text FreeSpaceName(std::uint32_t disk) const {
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

  void LayFreeRoom(std::uint32_t diskId) {
    Computer& target = *Answer.Target;
    const auto group = GroupListing(target, diskId);
    const auto disk = MachineDisk(target, diskId);
    if (!group || !disk)
      return;
    // The free spaces that were there give their numbers to those laid anew, in order.
    std::vector<std::uint32_t> numbers;
    for (const auto& each : target.Groups) {
      std::erase_if(each->Spaces, [&](const SpacePtr& space) {
        if (space->SpaceVolume || !LiesOn(*space, diskId))
          return false;
        numbers.push_back(space->ID);
        return true;
      });
    }
    std::reverse(numbers.begin(), numbers.end());
    const auto number = [&] {
      if (numbers.empty())
        return FreshId();
      const std::uint32_t id = numbers.back();
      numbers.pop_back();
      return id;
    };
    Stretches stretches;
    for (const auto& [start, end] : Free[diskId]) {
      const std::uint64_t middle = AlignDown(start + (end - start) / 2);
      if (Split.contains(diskId) && middle > start && middle < end) {
        stretches.emplace_back(start, middle);
        stretches.emplace_back(middle, end);
      } else {
        stretches.emplace_back(start, end);
      }
    }
    const Text name = FreeSpaceName(diskId);
    for (const auto& [start, end] : stretches) {
      auto space = std::make_shared<Space>();
      space->ID = number();
      space->Size = end - start;
      space->SubDisks = {std::make_shared<SubDisk>(
          SubDisk{.DiskID = diskId, .Start = start, .Size = end - start})};
      space->DisplayName = name;
      space->GroupID = group->ID;
      space->PsType = group->Scheme;
      space->IsPartOfComposite = IsDynamic(group->Scheme);
      space->FreeSpace = space->Size;
      group->Spaces.push_back(std::move(space));
    }
    // A basic group lists its spaces by where they start.
    std::ranges::stable_sort(group->Spaces, {}, [](const SpacePtr& space) {
      return space->SubDisks.empty() || !space->SubDisks[0] ? 0 : space->SubDisks[0]->Start;
    });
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
        CopyPieces(copy->SubDisks);
        copy->BaseSchema = disk->BaseSchema;
        copy->HasMbr = disk->HasMbr;
        copy->NTSignature = disk->NTSignature;
      }
    }
  }
};

/// The new lines of the plan, after those sent.
std::pair<std::string, std::string> SplitScript(const View& sent, const View& answer) {
  if (answer.Script.starts_with(sent.Script))
    return {sent.Script, answer.Script.substr(sent.Script.size())};
  return {answer.Script, {}};
}

/// Gives every group and space of the machine a number of the map, and what names them too.
void Renumber(Computer& machine, const std::map<std::uint32_t, std::uint32_t>& numbers) {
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

/// The word of a plan's new line rewritten: the result of an Apply, and the target of each arrow
/// of a mapping of volumes, which are numbers of the answer.
std::string RenumberLines(const std::string& lines, bool arrows,
                          const std::map<std::uint32_t, std::uint32_t>& numbers) {
  const auto mapped = [&](std::string_view word) {
    std::uint32_t id = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), id);
    const auto found = numbers.find(id);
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

/// Numbers the target's groups and spaces (or the source's) anew, as `number` gives each of the
/// numbers in the order of a walk; the context answered, the checkpoints and the plan's new
/// lines follow.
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
  const std::vector<std::uint32_t> anew = number(ids);
  std::map<std::uint32_t, std::uint32_t> numbers;
  for (std::size_t i = 0; i < ids.size(); ++i)
    numbers.emplace(ids[i], anew[i]);
  Renumber(*machine, numbers);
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
  const auto [kept, added] = SplitScript(work.Sent, work.Answer);
  work.Answer.Script = kept + RenumberLines(added, volumes, numbers);
}

/// Each choice of a kind, as a change of the work that takes it otherwise; false where the
/// change leaves that choice nothing to take.
struct Choice {
  const char* Name;
  const char* How;
  std::function<bool(Work&)> Take;
};

bool EveryLaid(Work& work, const std::function<bool(Space&, Volume&)>& change) {
  bool changed = false;
  for (const SpacePtr& space : work.Laid) {
    if (space->SpaceVolume)
      changed = change(*space, *space->SpaceVolume) || changed;
  }
  return changed;
}

bool EveryFileSystem(Work& work, const std::function<bool(Space&, FileSystem&)>& change) {
  return EveryLaid(work, [&](Space& space, Volume& volume) {
    return volume.VolumeFileSystem && change(space, *volume.VolumeFileSystem);
  });
}

/// A text that no volume of either view carries in the field.
template <typename Field>
Text Unused(const Work& work, const Text& base, Field field) {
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

bool NoOffsetAsked(const Work& work) {
  return work.Asked.Kind == ChangeKind::AutomapVolumes || work.Asked.Kind == ChangeKind::Copy ||
         !work.Asked.Asked.Offset;
}

/// Whether the context of a revision asks nothing that its volume does not already have.
bool AsksNothingNew(const View& sent, const Context& asked) {
  const SpacePtr target = FindSpace(sent.Target.get(), asked.TargetSpaceId.value_or(0));
  const Volume* volume = target ? target->SpaceVolume.get() : nullptr;
  if (!volume || target->SubDisks.size() != 1)
    return false;
  const FileSystem* fs = volume->VolumeFileSystem.get();
  const auto same = [](const auto& field, const auto& value) { return !field || *field == value; };
  std::uint64_t from = target->SubDisks[0]->Start;
  ForEachSpace(sent.Target.get(), [&](const DiskGroup&, const SpacePtr& space) {
    const SubDisk* piece = space->SubDisks.empty() ? nullptr : space->SubDisks[0].get();
    if (!space->SpaceVolume && piece && piece->DiskID == target->SubDisks[0]->DiskID &&
        piece->Start + piece->Size == target->SubDisks[0]->Start)
      from = piece->Start;
  });
  const Text letter = asked.Letter ? Text(1, static_cast<char16_t>(*asked.Letter)) : Text();
  return same(asked.Size, target->Size) && same(asked.Offset, target->SubDisks[0]->Start - from) &&
         (!asked.FileSystemType || (fs && fs->FSType == *asked.FileSystemType)) &&
         same(asked.Label, volume->HumanName) && (!asked.Letter || letter == volume->Letter) &&
         same(asked.Active, volume->IsActive) && same(asked.Primary, volume->IsPrimary) &&
         same(asked.Boot, volume->IsBoot) && same(asked.System, volume->IsSystem);
}

/// The choices that the documents leave to the service, for each kind of change.
/// A laid volume made smaller, in its place, keeping the bytes and blocks that it uses: its free
/// bytes and its file system's counts follow its new size. False where it would not be smaller.
bool Shrink(Work& w, Space& space, Volume& volume, std::uint64_t size, std::uint64_t used) {
  if (size >= space.Size)
    return false;
  w.Relay(space, space.SubDisks.at(0)->Start, size);
  space.FreeSpace = size - std::min(size, used);
  if (FileSystem* fs = volume.VolumeFileSystem.get()) {
    const std::uint64_t usedBlocks = fs->BlockCount - std::min(fs->BlockCount, fs->FreeBlockCount);
    fs->BlockCount = fs->BlockSize ? size / fs->BlockSize : 0;
    fs->FreeBlockCount = fs->BlockCount - std::min(fs->BlockCount, usedBlocks);
  }
  return true;
}

std::vector<Choice> ChoicesOf(const Work& work) {
  std::vector<Choice> choices;
  const ChangeKind kind = work.Asked.Kind;
  const std::optional<Laying> laying = work.Lays();
  const Context& asked = work.Asked.Asked;
  const bool fileSystemAsked = asked.FileSystemType.has_value();

  const auto shifted = [](std::vector<std::uint32_t> ids) {
    const std::uint32_t top = ids.empty() ? 0 : *std::ranges::max_element(ids);
    for (std::uint32_t& id : ids)
      id += (top / 1000 + 1) * 1000;
    return ids;
  };
  const auto reversed = [](std::vector<std::uint32_t> ids) {
    std::vector<std::uint32_t> sorted = ids;
    std::ranges::sort(sorted);
    for (std::uint32_t& id : ids)
      id = sorted[sorted.size() - 1 - (std::ranges::lower_bound(sorted, id) - sorted.begin())];
    return ids;
  };
  choices.push_back(
      {"the numbers of groups and spaces", "all shifted past the view's own", [shifted](Work& w) {
         NumberAnew(w, false, shifted);
         return true;
       }});
  choices.push_back({"the numbers of groups and spaces", "the target's own numbers, reversed",
                     [reversed](Work& w) {
                       NumberAnew(w, false, reversed);
                       return w.Answer.Target && w.Answer.Target->Groups.size() > 1;
                     }});
  if (kind != ChangeKind::Put && kind != ChangeKind::AutomapVolumes) {
    choices.push_back(
        {"the numbers of groups and spaces", "the source's, shifted", [shifted](Work& w) {
           NumberAnew(w, true, shifted);
           return w.Answer.Source != nullptr;
         }});
  }
  if (!work.Touched.empty()) {
    choices.push_back(
        {"how the free room is split", "each stretch in two free spaces", [](Work& w) {
           w.Split = w.Touched;
           return std::ranges::any_of(w.Free, [](const auto& disk) {
             return std::ranges::any_of(disk.second, [](const auto& stretch) {
               return stretch.second - stretch.first >= 2 * Alignment;
             });
           });
         }});
  }

  if (work.LaysNewVolumes()) {
    choices.push_back({"the new volume's Strid", "another of its own", [](Work& w) {
                         return EveryLaid(w, [&](Space&, Volume& volume) {
                           volume.Strid = Unused(w, volume.Strid, [](const Space& space) {
                             return space.SpaceVolume ? space.SpaceVolume->Strid : Text();
                           });
                           return true;
                         });
                       }});
    choices.push_back({"the new volume's MountStrid", "another of its own", [](Work& w) {
                         return EveryLaid(w, [&](Space& space, Volume&) {
                           space.MountStrid = Unused(w, space.MountStrid, [](const Space& each) {
                             return each.MountStrid;
                           });
                           return true;
                         });
                       }});
    choices.push_back({"the new volume's MountStrid", "none", [](Work& w) {
                         return EveryLaid(w, [](Space& space, Volume&) {
                           return !std::exchange(space.MountStrid, Text()).empty();
                         });
                       }});
    choices.push_back(
        {"the new volume's VolumeGuid", "one that no other volume carries", [](Work& w) {
           unsigned salt = 0;
           return EveryLaid(w, [&](Space&, Volume& volume) {
             volume.VolumeGuid = OtherGuid(w, ++salt);
             return true;
           });
         }});
    choices.push_back({"the new volume's VolumeGuid", "none", [](Work& w) {
                         return EveryLaid(w, [](Space&, Volume& volume) {
                           return !std::exchange(volume.VolumeGuid, Common::Guid{}).IsNull();
                         });
                       }});
    choices.push_back({"the new volume's DevicePath", "another of its own", [](Work& w) {
                         return EveryLaid(w, [&](Space&, Volume& volume) {
                           volume.DevicePath = Unused(w, u"/dev/laid", [](const Space& space) {
                             return space.SpaceVolume ? space.SpaceVolume->DevicePath : Text();
                           });
                           return true;
                         });
                       }});
    choices.push_back({"the new volume's DeviceName", "another of its own", [](Work& w) {
                         return EveryLaid(w, [&](Space&, Volume& volume) {
                           volume.DeviceName = Unused(w, u"laid", [](const Space& space) {
                             return space.SpaceVolume ? space.SpaceVolume->DeviceName : Text();
                           });
                           return true;
                         });
                       }});
    if (kind != ChangeKind::Copy) {
      choices.push_back(
          {"the new volume's Number", "another that its disk does not carry", [](Work& w) {
             return EveryLaid(w, [&](Space& space, Volume& volume) {
               std::uint32_t top = 0;
               const std::uint32_t disk = space.SubDisks.at(0)->DiskID;
               ForEachSpace(w.Answer.Target.get(), [&](const DiskGroup&, const SpacePtr& each) {
                 if (each->SpaceVolume && LiesOn(*each, disk))
                   top = std::max(top, each->SpaceVolume->Number);
               });
               volume.Number = top + 3;
               return true;
             });
           }});
    }
  }

  if (laying == Laying::Creation || laying == Laying::PutIntoFree ||
      kind == ChangeKind::AutomapVolumes) {
    if (NoOffsetAsked(work)) {
      choices.push_back({"where the new volume starts", "at the end of its room", [](Work& w) {
                           return EveryLaid(w, [&](Space& space, Volume&) {
                             const auto [from, to] = w.BoundOf(space);
                             const std::uint64_t start = to - space.Size;
                             if (start == space.SubDisks.at(0)->Start || to < from + space.Size)
                               return false;
                             w.Relay(space, start, space.Size);
                             return true;
                           });
                         }});
    }
    choices.push_back({"the new volume's SectorSize", "its disk's, or 0", [](Work& w) {
                         return EveryLaid(w, [&](Space& space, Volume& volume) {
                           const auto disk =
                               MachineDisk(*w.Answer.Target, space.SubDisks.at(0)->DiskID);
                           volume.SectorSize =
                               volume.SectorSize == 0 && disk ? disk->SectorSize : 0;
                           return true;
                         });
                       }});
  }
  if ((laying == Laying::Creation && !asked.Size) || kind == ChangeKind::AutomapVolumes) {
    choices.push_back(
        {"the new volume's size", "half as large, its file system with it", [](Work& w) {
           return EveryLaid(w, [&](Space& space, Volume& volume) {
             const std::uint64_t used = space.Size - std::min(space.Size, space.FreeSpace);
             const std::uint64_t size =
                 std::max(AlignDown(space.Size / 2), AlignDown(used) + Alignment);
             return Shrink(w, space, volume, size, used);
           });
         }});
  }
  if (laying == Laying::Creation) {
    if (!asked.Primary) {
      choices.push_back({"whether the new volume is primary", "the other way", [](Work& w) {
                           return EveryLaid(w, [](Space&, Volume& volume) {
                             volume.IsPrimary = !volume.IsPrimary;
                             return true;
                           });
                         }});
    }
    if (!fileSystemAsked) {
      choices.push_back({"whether the new volume has a file system", "none", [](Work& w) {
                           return EveryLaid(w, [](Space&, Volume& volume) {
                             return std::exchange(volume.VolumeFileSystem, nullptr) != nullptr;
                           });
                         }});
      choices.push_back({"the new volume's kind of file system", "another", [](Work& w) {
                           return EveryFileSystem(w, [](Space&, FileSystem& fs) {
                             fs.FSType = fs.FSType == u"FS_EXT4" ? u"FS_XFS" : u"FS_EXT4";
                             return true;
                           });
                         }});
    }
  }
  if (laying == Laying::Creation || laying == Laying::PutIntoFree ||
      laying == Laying::PutOntoVolume || kind == ChangeKind::AutomapVolumes) {
    choices.push_back({"the laid volume's FreeSpace", "another count up to its size", [](Work& w) {
                         return EveryLaid(w, [](Space& space, Volume&) {
                           space.FreeSpace =
                               space.FreeSpace == space.Size ? space.Size / 2 : space.Size;
                           return true;
                         });
                       }});
    choices.push_back(
        {"the laid file system's BlockSize", "twice as large, the counts following", [](Work& w) {
           return EveryFileSystem(w, [](Space& space, FileSystem& fs) {
             const std::uint64_t was = IsPowerOfTwo(fs.BlockSize) ? fs.BlockSize : 512;
             fs.BlockSize = was * 2;
             fs.BlockCount = space.Size / fs.BlockSize;
             fs.FreeBlockCount = std::min(fs.FreeBlockCount * was / fs.BlockSize, fs.BlockCount);
             return true;
           });
         }});
    choices.push_back(
        {"the laid file system's FreeBlockCount", "another count up to its blocks", [](Work& w) {
           return EveryFileSystem(w, [](Space&, FileSystem& fs) {
             fs.FreeBlockCount =
                 fs.FreeBlockCount == fs.BlockCount ? fs.BlockCount / 2 : fs.BlockCount;
             return true;
           });
         }});
  }
  if (laying == Laying::Creation || (laying && fileSystemAsked)) {
    choices.push_back({"the names for people of the file system", "others", [](Work& w) {
                         return EveryLaid(w, [](Space&, Volume& volume) {
                           volume.TypeShort += u" (laid)";
                           if (volume.VolumeFileSystem)
                             volume.VolumeFileSystem->FSTypeHuman += u" (laid)";
                           return true;
                         });
                       }});
  }

  if (kind == ChangeKind::Copy) {
    choices.push_back(
        {"where the copies start", "together at the end of the target disk", [](Work& w) {
           std::vector<SpacePtr> laid = w.Laid;
           std::ranges::sort(laid, {},
                             [](const SpacePtr& space) { return space->SubDisks.at(0)->Start; });
           if (laid.empty())
             return false;
           const auto [from, to] = w.BoundOf(*laid.front());
           std::uint64_t end = to;
           bool moved = false;
           for (auto space = laid.rbegin(); space != laid.rend(); ++space) {
             const std::uint64_t start = AlignDown(end - (*space)->Size);
             if (start < from)
               return false;
             moved = moved || start != (*space)->SubDisks.at(0)->Start;
             w.Relay(**space, start, (*space)->Size);
             end = start;
           }
           return moved;
         }});
    if (!work.Asked.CopyOptions.DisableVolumesResize) {
      choices.push_back(
          {"the copies' sizes", "smaller, to their used bytes and a MiB more", [](Work& w) {
             return EveryLaid(w, [&](Space& space, Volume& volume) {
               const std::uint64_t used = space.Size - std::min(space.Size, space.FreeSpace);
               const std::uint64_t size = AlignDown(used) + Alignment;
               return Shrink(w, space, volume, size, used);
             });
           }});
    }
  }
  if (kind == ChangeKind::Copy || kind == ChangeKind::CopyMbr) {
    choices.push_back(
        {"the target disk's NTSignature", "another, on its copies alike", [](Work& w) {
           const std::uint32_t disk = w.Asked.TargetDisk;
           std::uint32_t signature = 0;
           if (const auto own = MachineDisk(*w.Answer.Target, disk))
             signature = own->NTSignature = own->NTSignature ^ 0x5EED5EEDu;
           for (const auto& group : w.Answer.Target->Groups) {
             for (auto& copy : group->Disks) {
               if (copy && copy->ID == disk)
                 copy->NTSignature = signature;
             }
           }
           return true;
         }});
  }
  if (kind == ChangeKind::Convert) {
    choices.push_back(
        {"whether the disk holds an MBR", "the other way, on its copies alike", [](Work& w) {
           const std::uint32_t disk = w.Asked.Disk;
           bool mbr = false;
           if (const auto own = MachineDisk(*w.Answer.Target, disk))
             mbr = own->HasMbr = !own->HasMbr;
           for (const auto& group : w.Answer.Target->Groups) {
             for (auto& copy : group->Disks) {
               if (copy && copy->ID == disk)
                 copy->HasMbr = mbr;
             }
           }
           return true;
         }});
  }
  if (!work.Touched.empty()) {
    choices.push_back({"the order of a disk's own pieces", "reversed", [](Work& w) {
                         w.ReversePieces = true;
                         return true;
                       }});
  }
  if (kind == ChangeKind::Source) {
    choices.push_back({"the CryptoInformation read from the backup", "other bytes", [](Work& w) {
                         w.Answer.CryptoInformation.push_back(0x5E);
                         return true;
                       }});
    choices.push_back({"the source machine as the backup holds it",
                       "its volumes labelled otherwise", [](Work& w) {
                         bool changed = false;
                         ForEachSpace(w.Answer.Source.get(),
                                      [&](const DiskGroup&, const SpacePtr& space) {
                                        if (Volume* volume = space->SpaceVolume.get()) {
                                          volume->HumanName += u" (backed up)";
                                          space->DisplayName = volume->HumanName;
                                          if (volume->VolumeFileSystem)
                                            volume->VolumeFileSystem->Label = volume->HumanName;
                                          changed = true;
                                        }
                                      });
                         return changed;
                       }});
  }
  if (laying == Laying::Revision && AsksNothingNew(work.Sent, asked)) {
    choices.push_back({"the plan", "left as it was, since nothing new is asked", [](Work& w) {
                         w.Answer = DeepCopy(w.Sent);
                         w.Answered.ResultPartitionId = w.Asked.Asked.TargetSpaceId;
                         w.Touched.clear();
                         return true;
                       }});
  }
  if (laying == Laying::Revision && work.Answered.ResultPartitionId) {
    choices.push_back({"the result of a revision", "none answered", [](Work& w) {
                         w.Answered.ResultPartitionId.reset();
                         auto [kept, added] = SplitScript(w.Sent, w.Answer);
                         for (std::size_t at = added.find(" result="); at != added.npos;
                              at = added.find(" result=")) {
                           const std::size_t end = added.find_first_of(" \n", at + 1);
                           added.erase(at, end == added.npos ? added.npos : end - at);
                         }
                         w.Answer.Script = kept + added;
                         return true;
                       }});
  }
  const RestoreBackupOptions& recovery = work.Asked.Recovery;
  if (kind == ChangeKind::Setting && (recovery.ValidateBefore || recovery.ValidateAfter)) {
    choices.push_back({"whether the recovery verifies",
                       "as asked, where the view sent held otherwise", [](Work& w) {
                         const RestoreBackupOptions& asked = w.Asked.Recovery;
                         bool changed = false;
                         for (auto [field, value] :
                              {std::pair(&View::VerifyBefore, asked.ValidateBefore),
                               std::pair(&View::VerifyAfter, asked.ValidateAfter)}) {
                           if (value && w.Answer.*field != *value) {
                             w.Answer.*field = *value;
                             changed = true;
                           }
                         }
                         return changed;
                       }});
  }
  if (kind == ChangeKind::AutomapDisks) {
    choices.push_back({"the target of each arrow", "the next disk of the target", [](Work& w) {
                         const auto& disks = w.Sent.Target->Disks;
                         std::map<std::uint32_t, std::uint32_t> next;
                         for (std::size_t i = 0; i < disks.size(); ++i)
                           next[disks[i]->ID] = disks[(i + 1) % disks.size()]->ID;
                         bool changed = false;
                         for (Checkpoint& checkpoint : w.Checkpoints) {
                           for (auto& context : checkpoint.Contexts) {
                             if (!context || !context->TargetSpaceId ||
                                 !next.contains(*context->TargetSpaceId) || disks.size() < 2)
                               continue;
                             context->TargetSpaceId = next.at(*context->TargetSpaceId);
                             changed = true;
                           }
                         }
                         if (!changed)
                           return false;
                         // The arrows of the plan's new line name the targets anew.
                         auto [kept, added] = SplitScript(w.Sent, w.Answer);
                         std::string lines;
                         std::size_t at = 0;
                         while (at < added.size()) {
                           const std::size_t stop =
                               std::min(added.find_first_of(" \n", at), added.size());
                           std::string word = added.substr(at, stop - at);
                           if (const std::size_t arrow = word.find("->"); arrow != word.npos) {
                             std::uint32_t id = 0;
                             const std::string target = word.substr(arrow + 2);
                             std::from_chars(target.data(), target.data() + target.size(), id);
                             if (next.contains(id))
                               word = word.substr(0, arrow + 2) + std::to_string(next.at(id));
                           }
                           lines += word;
                           if (stop < added.size())
                             lines += added[stop];
                           at = stop + 1;
                         }
                         w.Answer.Script = kept + lines;
                         return true;
                       }});
  }
  if (kind == ChangeKind::AutomapVolumes) {
    choices.push_back({"which space each source goes to", "free room of another disk",
                       [](Work& w) { return w.MapElsewhere(); }});
  }
  return choices;
}

}  // namespace

std::string AnswerVariant::Name() const {
  return Kind + ": " + Choice + ", " + How;
}

void ReportDisks(const View& sent, View& answer, const std::set<std::uint32_t>& disks,
                 const std::set<std::uint32_t>& split) {
  const ChangeAsked nothing;
  Work work(sent, nothing, std::move(answer), disks, split);
  work.ReportDerived();
  answer = std::move(work.Answer);
}

View DeepCopy(const View& view) {
  View copy = view;
  copy.Target = CopyComputer(view.Target);
  copy.Source = CopyComputer(view.Source);
  return copy;
}

std::vector<AnswerVariant> AnswerVariants(const View& sent, const ChangeAsked& asked,
                                          const View& answer,
                                          const std::function<bool(const std::string&)>& only) {
  std::vector<AnswerVariant> variants;
  const std::string kind = KindName(asked.Kind);
  const auto unit = [](const auto& value) { return Por::Serialization::SerializeToUnit(value); };
  const auto made = [&](const Work& work, std::string choice, std::string how) {
    // An answer that takes no choice otherwise is the service's own.
    const bool same = unit(work.Answer) == unit(answer) &&
                      unit(work.Answered) == unit(asked.Answered) &&
                      std::ranges::equal(work.Checkpoints, asked.Checkpoints,
                                         [&](const Checkpoint& one, const Checkpoint& other) {
                                           return unit(one) == unit(other);
                                         });
    if (same)
      return;
    variants.push_back({.Kind = kind,
                        .Choice = std::move(choice),
                        .How = std::move(how),
                        .Answer = work.Answer,
                        .Answered = work.Answered,
                        .Checkpoints = work.Checkpoints,
                        .Reported = work.Touched,
                        .Split = work.Split});
    for (std::size_t i = 0; i < work.Laid.size(); ++i)
      variants.back().Laid.emplace_back(work.LaidStrids[i], work.Laid[i]);
  };
  {
    Work work(sent, asked, answer);
    if (!work.Touched.empty()) {
      work.ReportDerived();
      made(work, "none", "every field that follows reported as a disk does");
    }
  }
  std::vector<Choice> choices = ChoicesOf(Work(sent, asked, answer));
  if (only) {
    std::erase_if(choices, [&](const Choice& choice) {
      return !only(std::string(choice.Name) + ", " + choice.How);
    });
  }
  for (const Choice& choice : choices) {
    Work work(sent, asked, answer);
    const bool renumbers = std::string_view(choice.Name).starts_with("the numbers");
    // Numbers are given last, once the free spaces have theirs.
    if (!renumbers && !choice.Take(work))
      continue;
    work.ReportDerived();
    if (renumbers && !choice.Take(work))
      continue;
    made(work, choice.Name, choice.How);
  }
  // Every choice at once, but the second way of numbering and those that undo another.
  Work all(sent, asked, answer);
  std::size_t taken = 0;
  std::set<std::string> chosen;
  for (const Choice& choice : choices) {
    const std::string_view name(choice.Name);
    if (name.starts_with("the numbers") || name == "the plan" || !chosen.insert(choice.Name).second)
      continue;
    taken += choice.Take(all);
  }
  all.ReportDerived();
  if (!choices.empty())
    taken += choices.front().Take(all);
  if (taken > 1)
    made(all, "every choice at once", "each as above");
  return variants;
}

}  // namespace Fake
