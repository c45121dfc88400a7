#include "tests/support/fake_service/disks/perturbations.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "base/common/text_conversion.h"
#include "data/por/masked_copy.h"
#include "data/schema/unit_conversion.h"
#include "data/strings/obscurer.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/space_names.h"
#include "tests/support/fake_service/disks/documented_choices.h"

namespace Fake {

using namespace DiskManagement;
using Por::Unit;
using Path = std::vector<std::string>;

namespace {

/// Whether the space, with the field (a path from the space) set to the value, is one that a disk
/// can hold: no more free bytes than bytes, no more free blocks than blocks, and the blocks that
/// its file system uses within its bytes.
/// Whether the space's counts, the field given the value, are ones that a disk can hold, as
/// docs/wire.md describes every view: free bytes up to the size, a block a power of two of bytes
/// no less than the sector of its disk, free blocks up to the blocks, and the blocks within the
/// size.
bool CountsPossible(const DiskManagement::Space& space, const std::string& field, const Unit& value,
                    std::uint32_t sector) {
  const DiskManagement::FileSystem* system =
      space.SpaceVolume ? space.SpaceVolume->VolumeFileSystem.get() : nullptr;
  std::uint64_t size = space.Size;
  std::uint64_t free = space.FreeSpace;
  std::uint64_t blockSize = system ? system->BlockSize : 0;
  std::uint64_t blocks = system ? system->BlockCount : 0;
  std::uint64_t freeBlocks = system ? system->FreeBlockCount : 0;
  std::uint64_t systemSize = system ? system->Size : 0;
  const std::uint64_t* now = value.AsIf<std::uint64_t>();
  const std::map<std::string, std::uint64_t*> counts = {
      {"Size", &size},
      {"FreeSpace", &free},
      {"SpaceVolume.VolumeFileSystem.Size", &systemSize},
      {"SpaceVolume.VolumeFileSystem.BlockSize", &blockSize},
      {"SpaceVolume.VolumeFileSystem.BlockCount", &blocks},
      {"SpaceVolume.VolumeFileSystem.FreeBlockCount", &freeBlocks}};
  if (const auto count = counts.find(field); now && count != counts.end())
    *count->second = *now;
  // A free space is free in every byte; a file system lies within its volume.
  return free <= size && (space.SpaceVolume || free == size) &&
         (!system || (std::has_single_bit(blockSize) && blockSize >= sector &&
                      freeBlocks <= blocks && blocks <= size / blockSize && systemSize <= size));
}

bool IsIndex(const std::string& step) {
  return !step.empty() && std::ranges::all_of(step, [](char c) { return std::isdigit(c); });
}

Unit& At(Unit& root, const Path& path) {
  Unit* at = &root;
  for (const std::string& step : path)
    at = IsIndex(step) ? &at->As<Por::Array>().at(std::stoul(step)) : &at->GetProperty(step);
  return *at;
}

std::string Joined(const Path& path, std::size_t from = 0) {
  std::string text;
  for (std::size_t i = from; i < path.size(); ++i)
    text += (text.empty() ? "" : ".") + path[i];
  return text;
}

/// The path with its indexes as "*": the same field of every element of a list.
std::string PatternOf(const Path& path) {
  std::string text;
  for (const std::string& step : path)
    text += (text.empty() ? "" : ".") + (IsIndex(step) ? std::string("*") : step);
  return text;
}

std::string Shown(const Unit& value) {
  return value.Accept([](const auto& content) -> std::string {
    using T = std::decay_t<decltype(content)>;
    if constexpr (std::is_same_v<T, bool>)
      return content ? "true" : "false";
    else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>)
      return std::to_string(static_cast<int>(content));
    else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>)
      return std::to_string(content);
    else if constexpr (std::is_same_v<T, std::u16string>)
      return "'" + Common::Utf16ToUtf8(content) + "'";
    else if constexpr (std::is_same_v<T, Common::Guid>)
      return Common::GuidToString(content);
    else if constexpr (std::is_same_v<T, Por::Composite>)
      return "a record";
    else if constexpr (std::is_same_v<T, Por::Array>)
      return "a list of " + std::to_string(content.size());
    else
      return "a value";
  });
}

/// A value as a refusal shows it: a text quoted, a number in decimal, a secret as stars, and
/// "nothing" where there is none.
std::string Told(const Unit* value, bool secret) {
  if (!value || value->IsNil())
    return "nothing";
  if (secret || Por::Util::MaskedCopy(*value) != *value)
    return Common::Utf16ToUtf8(std::u16string(Por::Util::SecretMask));
  return value->Accept([&](const auto& content) -> std::string {
    using T = std::decay_t<decltype(content)>;
    if constexpr (std::is_same_v<T, bool>) {
      return content ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
      return std::to_string(static_cast<std::int64_t>(content));
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      return "'" + Common::Utf16ToUtf8(content) + "'";
    } else if constexpr (std::is_same_v<T, Common::Guid>) {
      return Common::Utf16ToUtf8(Common::GuidToText(content));
    } else if constexpr (std::is_same_v<T, Por::Blob>) {
      return std::to_string(content.size()) + " bytes of data";
    } else if constexpr (std::is_same_v<T, Por::Array>) {
      std::string text;
      for (const Unit& element : content) {
        if (element.IsComposite() || element.IsArray())
          return std::to_string(content.size()) + " items";
        text += (text.empty() ? "" : ", ") + Told(&element, secret);
      }
      return "[" + text + "]";
    } else {
      return "a record";
    }
  });
}

/// Whether a step of the path names a secret, whose values a refusal shows as stars.
bool IsSecretPath(const Path& path) {
  return std::ranges::any_of(path,
                             [](const std::string& step) { return Por::Util::IsSecretName(step); });
}

/// Where a path leads, if anywhere.
const Unit* Find(const Unit& root, const Path& path) {
  const Unit* at = &root;
  for (const std::string& step : path) {
    if (IsIndex(step)) {
      const Por::Array* elements = at->AsIf<Por::Array>();
      if (!elements || std::stoul(step) >= elements->size())
        return nullptr;
      at = &(*elements)[std::stoul(step)];
    } else {
      at = at->IsComposite() ? at->FindProperty(step) : nullptr;
      if (!at)
        return nullptr;
    }
  }
  return at;
}

/// The values that a scalar changes to: a number by one and to 0, a flag flipped, a text or a GUID
/// altered.
std::vector<Unit> ChangesOf(const Unit& value) {
  return value.Accept([](const auto& content) -> std::vector<Unit> {
    using T = std::decay_t<decltype(content)>;
    if constexpr (std::is_same_v<T, bool>) {
      return {Unit(!content)};
    } else if constexpr (std::is_integral_v<T>) {
      std::vector<Unit> changes{Unit(static_cast<T>(content + 1))};
      if (content != 0)
        changes.emplace_back(T{0});
      return changes;
    } else if constexpr (std::is_same_v<T, double>) {
      return {Unit(content + 1)};
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      return {Unit(content + u"x")};
    } else if constexpr (std::is_same_v<T, Common::Guid>) {
      Common::Guid other = content;
      other.Data4[7] ^= 0x5A;
      return {Unit(other)};
    } else if constexpr (std::is_same_v<T, Por::Blob>) {
      Por::Blob other = content;
      other.push_back(0x5A);
      return {Unit(std::move(other))};
    } else {
      return {};
    }
  });
}

/// Whether the text is a secret as it travels, obscured under the key shared (where one is set).
bool IsObscured(const std::u16string& text) {
  try {
    return !text.empty() && Serialization::Obscure(Serialization::Unobscure(text)) == text;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

std::vector<std::string> Lines(const std::string& script) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

/// The numbers that a line holds, in any of its words ("result=206", "10002->207").
std::set<std::uint64_t> NumbersIn(std::string_view line) {
  std::set<std::uint64_t> numbers;
  std::uint64_t value = 0;
  bool in = false;
  for (const char c : std::string(line) + " ") {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      in = true;
    } else if (std::exchange(in, false)) {
      numbers.insert(std::exchange(value, 0));
    }
  }
  return numbers;
}

/// A word changed: each number in it by one, or else the word as a text.
std::vector<std::string> WordChanges(const std::string& word) {
  std::vector<std::string> changes;
  for (std::size_t i = 0; i < word.size();) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < word.size() && std::isdigit(static_cast<unsigned char>(word[end])))
      ++end;
    changes.push_back(word.substr(0, i) + std::to_string(std::stoull(word.substr(i, end - i)) + 1) +
                      word.substr(end));
    i = end;
  }
  if (changes.empty())
    changes.push_back(word + "x");
  return changes;
}

std::string VolumeName(const Space& space) {
  return space.SpaceVolume ? Common::Utf16ToUtf8(space.SpaceVolume->Strid) : std::string();
}

/// What the correct answer says of the change, for telling the service's choices.
struct Facts {
  ChangeKind Kind;
  /// The spaces whose volumes the change made, by their IDs in the answer.
  std::set<std::uint32_t> Made;
  /// The disks that the change names, by their IDs.
  std::set<std::uint32_t> Disks;
  /// Every number that a group, a space or a disk of the target carries, or that a line of the
  /// plan or an operating system names.
  std::set<std::uint64_t> Numbers;
  std::set<std::uint64_t> Named;
  /// The same of the source.
  std::set<std::uint64_t> SourceNumbers;
  /// Of an Apply: the space answered as its result, and whether it asked an offset, a size and a
  /// file system.
  std::uint32_t Result = 0;
  bool OffsetAsked = false;
  bool SizeAsked = false;
  bool FileSystemAsked = false;
  /// Whether a copy's request leaves the sizes of the copies to the service.
  bool MayResize = false;
  /// The options that a setting of the recovery asked.
  DiskManagement::RestoreBackupOptions Recovery;
  /// Of a copy: the signature mode that it sent, the disk that it copies onto, and the
  /// signatures that the source disk and that disk carried in the view sent.
  NtSignatureMode Signature = NtSignatureMode::NT_SIGNATURE_NEW;
  std::uint32_t CopyTarget = 0;
  std::uint32_t SourceSignature = 0;
  std::uint32_t OwnSignature = 0;
  /// Of each volume made, by its ID in the answer, the free room of the view sent that it was
  /// laid into: its first byte and the byte after its last.
  std::map<std::uint32_t, std::pair<std::uint64_t, std::uint64_t>> RoomAsked;
  /// The spaces whose volumes a put or a mapping laid onto a volume that was there, by their IDs
  /// in the answer.
  std::set<std::uint32_t> LaidOnto;
  /// The free room of each disk in the view sent, as stretches from a first byte to the byte after
  /// the last.
  std::map<std::uint32_t, std::vector<std::pair<std::uint64_t, std::uint64_t>>> SentFree;
};

const Space* FindSpace(const Computer& machine, std::uint32_t id) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->ID == id)
        return space.get();
    }
  }
  return nullptr;
}

std::uint32_t DiskOfSpace(const Computer& machine, std::uint32_t id) {
  const Space* space = FindSpace(machine, id);
  return space && !space->SubDisks.empty() ? space->SubDisks[0]->DiskID : 0;
}

/// The signature of the disk of that ID in the machine, 0 where it holds none.
std::uint32_t SignatureOf(const Computer* machine, std::uint32_t id) {
  for (const auto& disk : machine ? machine->Disks : std::vector<std::shared_ptr<Disk>>()) {
    if (disk->ID == id)
      return disk->NTSignature;
  }
  return 0;
}

/// Every disk under the space: a spanned volume lies on several.
std::set<std::uint32_t> DisksOfSpace(const Computer& machine, std::uint32_t id) {
  std::set<std::uint32_t> disks;
  const Space* space = FindSpace(machine, id);
  for (const auto& piece : space ? space->SubDisks : std::vector<std::shared_ptr<SubDisk>>{}) {
    if (piece)
      disks.insert(piece->DiskID);
  }
  return disks;
}

Facts FactsOf(const View& sent, const View& answered, ChangeKind kind, bool mayResize,
              const DiskManagement::RestoreBackupOptions& recovery, NtSignatureMode signature) {
  Facts facts{.Kind = kind, .MayResize = mayResize, .Recovery = recovery, .Signature = signature};
  std::set<std::u16string> before;
  if (sent.Target) {
    for (const auto& group : sent.Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (space->SpaceVolume)
          before.insert(space->SpaceVolume->Strid);
      }
    }
  }
  const std::vector<std::string> lines = Lines(answered.Script);
  const std::size_t sentLines = Lines(sent.Script).size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::set<std::uint64_t> numbers = NumbersIn(lines[i]);
    facts.Named.insert(numbers.begin(), numbers.end());
    if (i < sentLines)
      continue;
    const std::vector<std::string> words = Words(lines[i]);
    const auto number = [&](std::size_t at) -> std::uint32_t {
      const auto found = at < words.size() ? NumbersIn(words[at]) : std::set<std::uint64_t>();
      return found.empty() ? 0 : static_cast<std::uint32_t>(*found.begin());
    };
    if (kind == ChangeKind::Copy || kind == ChangeKind::CopyMbr || kind == ChangeKind::Convert)
      facts.Disks.insert(kind == ChangeKind::Convert ? number(1) : number(2));
    if (kind == ChangeKind::Copy || kind == ChangeKind::CopyMbr) {
      facts.CopyTarget = number(2);
      facts.SourceSignature =
          SignatureOf(sent.Source ? sent.Source.get() : sent.Target.get(), number(1));
      facts.OwnSignature = SignatureOf(sent.Target.get(), number(2));
    }
    if (kind == ChangeKind::Delete && sent.Target)
      facts.Disks.merge(DisksOfSpace(*sent.Target, number(1)));
    const auto result = std::ranges::find_if(
        words, [](const std::string& word) { return word.starts_with("result="); });
    if (result != words.end() && answered.Target) {
      facts.Result = static_cast<std::uint32_t>(*NumbersIn(*result).begin());
      facts.Disks.merge(DisksOfSpace(*answered.Target, facts.Result));
    }
    for (const std::string& word : words) {
      facts.OffsetAsked = facts.OffsetAsked || word.starts_with("offset=");
      facts.SizeAsked = facts.SizeAsked || word.starts_with("size=");
      facts.FileSystemAsked = facts.FileSystemAsked || word.starts_with("fs=");
    }
    // A mapping of volumes lays each into the disk of the space that its arrow names.
    for (const std::string& word : words) {
      const std::size_t arrow = word.find("->");
      const std::set<std::uint64_t> to =
          arrow == word.npos ? std::set<std::uint64_t>() : NumbersIn(word.substr(arrow));
      if (kind == ChangeKind::AutomapVolumes && !to.empty() && answered.Target) {
        facts.Disks.insert(DiskOfSpace(*answered.Target, static_cast<std::uint32_t>(*to.begin())));
        facts.LaidOnto.insert(static_cast<std::uint32_t>(*to.begin()));
      }
    }
  }
  if (answered.Source) {
    for (const auto& disk : answered.Source->Disks)
      facts.SourceNumbers.insert(disk->ID);
    for (const auto& group : answered.Source->Groups) {
      facts.SourceNumbers.insert(group->ID);
      for (const auto& space : group->Spaces)
        facts.SourceNumbers.insert(space->ID);
    }
  }
  if (!answered.Target)
    return facts;
  for (const auto& disk : answered.Target->Disks)
    facts.Numbers.insert(disk->ID);
  for (const auto& group : answered.Target->Groups) {
    facts.Numbers.insert(group->ID);
    for (const auto& space : group->Spaces) {
      facts.Numbers.insert(space->ID);
      if (!space->SpaceVolume)
        continue;
      const bool onTarget = !space->SubDisks.empty() && kind == ChangeKind::Copy &&
                            facts.Disks.contains(space->SubDisks[0]->DiskID);
      if (onTarget || !before.contains(space->SpaceVolume->Strid))
        facts.Made.insert(space->ID);
    }
  }
  if (kind == ChangeKind::Put && facts.Result)
    facts.LaidOnto.insert(facts.Result);
  for (const std::uint32_t made : facts.Made)
    facts.LaidOnto.erase(made);
  for (const auto& group : sent.Target ? sent.Target->Groups : decltype(sent.Target->Groups)()) {
    for (const auto& free : group->Spaces) {
      if (!free->SpaceVolume && free->SubDisks.size() == 1)
        facts.SentFree[free->SubDisks[0]->DiskID].emplace_back(
            free->SubDisks[0]->Start, free->SubDisks[0]->Start + free->SubDisks[0]->Size);
    }
  }
  for (const std::uint32_t made : facts.Made) {
    const Space* space = FindSpace(*answered.Target, made);
    if (!sent.Target || !space || space->SubDisks.size() != 1)
      continue;
    const SubDisk& piece = *space->SubDisks[0];
    for (const auto& group : sent.Target->Groups) {
      for (const auto& free : group->Spaces) {
        const SubDisk* room = free->SubDisks.size() == 1 ? free->SubDisks[0].get() : nullptr;
        if (!free->SpaceVolume && room && room->DiskID == piece.DiskID &&
            room->Start <= piece.Start && piece.Start < room->Start + room->Size)
          facts.RoomAsked[made] = {room->Start, room->Start + room->Size};
      }
    }
  }
  for (const auto& system : answered.Target->OperatingSystems) {
    if (system->SpaceID)
      facts.Named.insert(*system->SpaceID);
    if (system->BootSpaceID)
      facts.Named.insert(*system->BootSpaceID);
  }
  return facts;
}

/// The service's choices are those that docs/wire.md lists, read from it (documented_choices.h),
/// and not the client's own data of them: a choice that the client widens alone is then a
/// perturbation that it takes, and the table refuses that.
const DocumentedChoices& Docs() {
  return WireChoices();
}

/// The kind, as the documents name it, whose choices a volume that the change lays into free room
/// takes; none for a change that lays no volume anew.
std::string_view KindOfVolumeMade(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Create:
      return Documented::Creation;
    // A mapping lays a volume into free room as a put does.
    case ChangeKind::Put:
    case ChangeKind::AutomapVolumes:
      return Documented::Into;
    case ChangeKind::Copy:
      return Documented::Copy;
    default:
      return {};
  }
}

/// Every kind, as the documents name it, whose choices the change takes; a put's both, of a put
/// onto a volume and into free room, since which it is the answer tells.
std::vector<std::string_view> KindsOf(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Copy:
      return {Documented::Copy};
    case ChangeKind::CopyMbr:
      return {Documented::MbrCopy};
    case ChangeKind::Delete:
      return {Documented::Deletion};
    case ChangeKind::Create:
      return {Documented::Creation};
    case ChangeKind::Revise:
      return {Documented::Revision};
    case ChangeKind::Put:
      return {Documented::Onto, Documented::Into};
    case ChangeKind::Convert:
      return {Documented::Conversion};
    case ChangeKind::Source:
      return {Documented::Source};
    case ChangeKind::Setting:
      return {Documented::RecoveryOptions};
    case ChangeKind::AutomapDisks:
      return {Documented::DiskMapping};
    case ChangeKind::AutomapVolumes:
      return {Documented::VolumeMapping};
  }
  return {};
}

/// The choice of the field that the documents give the kind, if they give one.
std::optional<OpenField> KindsChoice(ChangeKind kind, std::string_view path) {
  for (const std::string_view each : KindsOf(kind)) {
    for (const OpenField& field : Docs().Of(each)) {
      if (field.Path == path)
        return field;
    }
  }
  return std::nullopt;
}

/// What the request asked, in the terms that the documents open their choices by.
RequestAsked AskedOf(const Facts& facts) {
  return {.FileSystemAsked = facts.FileSystemAsked,
          .OffsetAsked = facts.OffsetAsked,
          .SizeAsked = facts.SizeAsked,
          .MayResize = facts.MayResize,
          .Signature = facts.Signature};
}

/// Whether the documents leave the volume's value at `field` (its path under the space) to the
/// service under `kind` in a request that asked `asked`, within one of `bounds`.
bool DeclaresOpen(std::string_view kind, const std::string& field, const RequestAsked& asked,
                  std::initializer_list<Keeps> bounds) {
  return Docs().Leaves(kind, field, asked, bounds);
}

/// Whether the documents tie the free bytes of a volume to the free blocks of the file system that
/// the service lays on it.
bool TiesFreeBytes(std::string_view kind, const RequestAsked& asked) {
  return DeclaresOpen(kind, "FreeSpace", asked, {Keeps::FreeBlocks});
}

bool SplitsFreeRoom(ChangeKind kind) {
  return kind == ChangeKind::Copy || kind == ChangeKind::Delete || kind == ChangeKind::Create ||
         kind == ChangeKind::Revise || kind == ChangeKind::Put || kind == ChangeKind::Convert ||
         kind == ChangeKind::AutomapVolumes;
}

bool PlacesVolumes(ChangeKind kind) {
  return kind == ChangeKind::Copy || kind == ChangeKind::AutomapDisks ||
         kind == ChangeKind::AutomapVolumes;
}

/// What names a space or a group across a change: a volume's strid, a free space's place, a
/// group's disks.
std::string KeyOf(const Space& space) {
  return SpaceKey(space);
}

std::string KeyOf(const DiskGroup& group) {
  std::set<std::uint32_t> disks;
  for (const auto& disk : group.Disks)
    disks.insert(disk ? disk->ID : 0);
  std::string key = "group";
  for (const std::uint32_t disk : disks)
    key += " " + std::to_string(disk);
  return key;
}

/// Each number of a space or group answered, as the view sent numbers the item of the same name.
std::map<std::uint32_t, std::uint32_t> NumbersAsSent(const Computer* sent,
                                                     const Computer* answered) {
  std::map<std::uint32_t, std::uint32_t> numbers;
  if (!sent || !answered)
    return numbers;
  std::map<std::string, std::uint32_t> named;
  for (const auto& group : sent->Groups) {
    named[KeyOf(*group)] = group->ID;
    for (const auto& space : group->Spaces)
      named[KeyOf(*space)] = space->ID;
  }
  const auto add = [&](const std::string& key, std::uint32_t id) {
    if (const auto found = named.find(key); found != named.end())
      numbers[id] = found->second;
  };
  for (const auto& group : answered->Groups) {
    add(KeyOf(*group), group->ID);
    for (const auto& space : group->Spaces)
      add(KeyOf(*space), space->ID);
  }
  return numbers;
}

/// Builds the perturbations of one answer.
class Perturber {
public:
  Perturber(const View& sent, const View& answered, ChangeKind kind, bool mayResize,
            const DiskManagement::RestoreBackupOptions& recovery, NtSignatureMode signature)
    : Answered(answered),
      Whole(std::make_shared<const View>(answered)),
      Root(std::make_shared<const Unit>(Por::Serialization::SerializeToUnit(answered))),
      Known(FactsOf(sent, answered, kind, mayResize, recovery, signature)),
      TargetAsSent(NumbersAsSent(sent.Target.get(), answered.Target.get())),
      SourceAsSent(NumbersAsSent(sent.Source.get(), answered.Source.get())) {}

  std::vector<Perturbation> Run() {
    Gather(*Root, {});
    Walk(*Root, {});
    if (Answered.Target) {
      Pieces();
      Listings();
      Splits();
      OtherItems();
      BlockSizes();
      StridsAndNumbers();
      PiecesWithTheirLists();
      SizesAndFreeBytes();
      Relaid();
      DiskFields();
    }
    Plan();
    return std::move(Found);
  }

private:
  /// Where a path leads in the answer: the item, its names, and the rest of the path.
  struct Place {
    std::string Item;
    std::vector<std::string> Names;
    std::size_t FieldFrom = 0;
    const Space* OfSpace = nullptr;
    /// The disk of a disk's fields, or of a group's copy of it.
    std::optional<std::uint32_t> OfDisk;
    bool InSource = false;
  };

  Place PlaceOf(const Path& path) const {
    Place place{.Item = "the view", .Names = {"view"}};
    if (path.empty() || (path[0] != "Target" && path[0] != "Source"))
      return place;
    place.InSource = path[0] == "Source";
    const Computer* machine = place.InSource ? Answered.Source.get() : Answered.Target.get();
    const std::string of = place.InSource ? " of the source" : "";
    place = {.Item = "the machine" + of,
             .Names = {"machine", "view"},
             .FieldFrom = 1,
             .InSource = place.InSource};
    if (!machine || path.size() < 3 || !IsIndex(path[2]))
      return place;
    const std::size_t index = std::stoul(path[2]);
    if (path[1] == "Disks" && index < machine->Disks.size()) {
      const Disk& disk = *machine->Disks[index];
      place.Item =
          "disk " + std::to_string(disk.NtNumber) + " (ID " + std::to_string(disk.ID) + ")" + of;
      place.Names = {"disk " + std::to_string(disk.NtNumber), "ID " + std::to_string(disk.ID)};
      place.FieldFrom = 3;
      place.OfDisk = disk.ID;
    } else if (path[1] == "Groups" && index < machine->Groups.size()) {
      const DiskGroup& group = *machine->Groups[index];
      place.Item = "group " + std::to_string(group.ID) + of;
      place.Names = {"group"};
      place.FieldFrom = 3;
      if (path.size() >= 5 && path[3] == "Disks" && IsIndex(path[4]) &&
          std::stoul(path[4]) < group.Disks.size())
        place.OfDisk = group.Disks[std::stoul(path[4])]->ID;
      if (path.size() >= 5 && path[3] == "Spaces" && IsIndex(path[4]) &&
          std::stoul(path[4]) < group.Spaces.size()) {
        const Space& space = *group.Spaces[std::stoul(path[4])];
        place = SpacePlace(space, of);
        place.FieldFrom = 5;
        place.InSource = path[0] == "Source";
      }
    } else if (path[1] == "OperatingSystems") {
      place.Item = "operating system " + path[2] + of;
      place.Names = {"operating system", "machine"};
      place.FieldFrom = 3;
    }
    return place;
  }

  Place SpacePlace(const Space& space, const std::string& of = {}) const {
    Place place;
    const std::string strid = VolumeName(space);
    if (!strid.empty()) {
      place.Item = "space " + std::to_string(space.ID) + " (volume '" + strid + "')" + of;
      place.Names = {"'" + strid + "'", "space " + std::to_string(space.ID)};
    } else {
      const std::uint32_t disk = space.SubDisks.empty() ? 0 : space.SubDisks[0]->DiskID;
      place.Item = "free space " + std::to_string(space.ID) + " on the disk of ID " +
                   std::to_string(disk) + of;
      place.Names = {"free space", std::to_string(space.ID)};
    }
    place.OfSpace = &space;
    return place;
  }

  /// The properties that some composite of each pattern holds, with the first value seen.
  void Gather(const Unit& unit, const Path& path) {
    if (unit.IsComposite()) {
      auto& seen = Seen[PatternOf(path)];
      ++Counted[PatternOf(path)];
      for (const auto& property : unit.As<Por::Composite>()) {
        seen.emplace(std::string(property.Name), property.Value);
        ++Holding[PatternOf(path) + "." + std::string(property.Name)];
        Path inner = path;
        inner.push_back(std::string(property.Name));
        Gather(property.Value, inner);
      }
    } else if (unit.IsArray()) {
      const Por::Array& elements = unit.As<Por::Array>();
      for (std::size_t i = 0; i < elements.size(); ++i) {
        Path inner = path;
        inner.push_back(std::to_string(i));
        Gather(elements[i], inner);
      }
    }
  }

  void Walk(const Unit& unit, const Path& path) {
    if (unit.IsComposite()) {
      const std::string pattern = PatternOf(path);
      for (const auto& property : unit.As<Por::Composite>()) {
        Path inner = path;
        inner.push_back(std::string(property.Name));
        // The plan is perturbed line by line, word by word.
        if (path.empty() && property.Name == "Script")
          continue;
        const bool optional = Holding[pattern + "." + inner.back()] < Counted[pattern];
        if (property.Value.IsComposite() || optional)
          AddField(inner, std::nullopt, "cleared");
        Walk(property.Value, inner);
      }
      for (const auto& [name, value] : Seen[pattern]) {
        if (unit.FindProperty(name))
          continue;
        Path inner = path;
        inner.push_back(name);
        AddField(inner, value, "set to " + Shown(value));
      }
      return;
    }
    if (unit.IsArray()) {
      const Por::Array& elements = unit.As<Por::Array>();
      for (std::size_t i = 0; i < elements.size(); ++i) {
        Path inner = path;
        inner.push_back(std::to_string(i));
        Walk(elements[i], inner);
      }
      return;
    }
    // A secret travels obscured, and an obscured text read leniently can come back as it was:
    // its own text is altered, and obscured again.
    if (const std::u16string* text = unit.AsIf<std::u16string>(); text && IsObscured(*text)) {
      const Unit change(Serialization::Obscure(Serialization::Unobscure(*text) + u"x"));
      AddField(path, change, "its secret altered");
      return;
    }
    for (Unit& change : ChangesOf(unit))
      AddField(path, change, Shown(unit) + " -> " + Shown(change));
  }

  /// How many steps of the path lead to the item that holds the field: a space, a disk, a group or
  /// an operating system of a machine, which is made again on its own while the rest of the answer
  /// is shared; 0 where the field is the view's or a machine's own.
  static std::size_t ItemDepth(const Path& path) {
    if (path.size() < 4 || (path[0] != "Target" && path[0] != "Source") || !IsIndex(path[2]))
      return 0;
    if (path[1] == "Groups" && path.size() > 5 && path[3] == "Spaces" && IsIndex(path[4]))
      return 5;
    return path[1] == "Groups" || path[1] == "Disks" || path[1] == "OperatingSystems" ? 3 : 0;
  }

  /// The unit of the item, with the value at the rest of the path changed, cleared where none.
  static void Change(Unit& item, const Path& rest, const std::optional<Unit>& value) {
    if (value) {
      At(item, rest) = *value;
    } else {
      Path owner = rest;
      owner.pop_back();
      At(item, owner).DeleteProperty(rest.back());
    }
  }

  /// The answer with the item at the path made anew from its unit; the rest is the answer's own,
  /// which no hold changes.
  static View WithItem(const View& answered, const Path& path, std::size_t depth,
                       const Unit& item) {
    using Por::Serialization::DeserializeFromUnit;
    View changed = answered;
    std::shared_ptr<Computer>& slot = path[0] == "Target" ? changed.Target : changed.Source;
    auto machine = std::make_shared<Computer>(*slot);
    slot = machine;
    const std::size_t at = std::stoul(path[2]);
    if (path[1] == "Disks") {
      machine->Disks.at(at) = std::make_shared<Disk>(DeserializeFromUnit<Disk>(item));
    } else if (path[1] == "OperatingSystems") {
      machine->OperatingSystems.at(at) =
          std::make_shared<OperatingSystem>(DeserializeFromUnit<OperatingSystem>(item));
    } else if (depth == 3) {
      machine->Groups.at(at) = std::make_shared<DiskGroup>(DeserializeFromUnit<DiskGroup>(item));
    } else {
      auto group = std::make_shared<DiskGroup>(*machine->Groups.at(at));
      group->Spaces.at(std::stoul(path[4])) =
          std::make_shared<Space>(DeserializeFromUnit<Space>(item));
      machine->Groups[at] = std::move(group);
    }
    return changed;
  }

  void AddField(const Path& path, const std::optional<Unit>& value, const std::string& how) {
    const std::size_t depth = ItemDepth(path);
    const Path itemPath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth));
    const Path rest(path.begin() + static_cast<std::ptrdiff_t>(depth), path.end());
    const auto make = [answered = Whole, root = Root, path, value, depth, itemPath, rest] {
      if (depth == 0) {
        Unit changed = *root;
        Change(changed, path, value);
        return Por::Serialization::DeserializeFromUnit<View>(changed);
      }
      Unit item = *Find(*root, itemPath);
      Change(item, rest, value);
      return WithItem(*answered, path, depth, item);
    };
    // A record cleared or set that reads back as it was changes nothing.
    if (!value || how.starts_with("set")) {
      const bool same = depth == 0 ? Por::Serialization::SerializeToUnit(make()) == *Root
                                   : ReadsBack(path, depth, itemPath, rest, value);
      if (same)
        return;
    }
    const Place place = PlaceOf(path);
    // An item cleared whole is named by the item alone.
    const bool whole = path.size() <= place.FieldFrom;
    Perturbation found{.What = Perturbation::Shape::Field,
                       .Item = place.Item,
                       .Field = whole ? "the item" : Joined(path, place.FieldFrom),
                       .Change = how,
                       .ItemNames = place.Names,
                       .FieldName = whole ? std::string() : path.back()};
    if (!whole) {
      const bool secret = IsSecretPath(path);
      found.Implied = Told(Find(*Root, path), secret);
      found.Answered = Told(value ? &*value : nullptr, secret);
      // The number of a space or a group itself, which a change may give anew, is the client's
      // to tell as the view sent has it.
      const Unit* number = Find(*Root, path);
      const auto& asSent = place.InSource ? SourceAsSent : TargetAsSent;
      if (found.Field == "ID" && !place.OfDisk && number && number->AsIf<std::uint32_t>() &&
          asSent.contains(*number->AsIf<std::uint32_t>()))
        found.ImpliedAsSent = std::to_string(asSent.at(*number->AsIf<std::uint32_t>()));
      if (found.Field == "ID" && !place.OfDisk &&
          (place.OfSpace || place.Item.starts_with("group")))
        found.ImpliedBound = "a number of its own";
      // A volume's number and its file system's blocks, where the service chooses them, are
      // named by their bounds.
      if (found.Field == "SpaceVolume.Number")
        found.ImpliedBound = "a number other than 0";
      if (found.Field == "SpaceVolume.VolumeFileSystem.BlockSize")
        found.ImpliedBound = "a power of two";
      // So is a copy's signature where the mode leaves it to the service.
      if (found.Field == "NTSignature" && place.OfDisk && *place.OfDisk == Known.CopyTarget)
        found.ImpliedBound = "no other disk carries";
      // Free bytes and blocks that the service counts are named by their bound.
      if ((found.Field == "FreeSpace" ||
           found.Field == "SpaceVolume.VolumeFileSystem.FreeBlockCount") &&
          place.OfSpace && LaysFileSystem(*place.OfSpace))
        found.ImpliedBound = "no more than";
      // Where the free bytes follow the free blocks, free blocks changed alone are refused naming
      // the free bytes that no longer follow them.
      const auto& laid = place.OfSpace && place.OfSpace->SpaceVolume
                             ? place.OfSpace->SpaceVolume->VolumeFileSystem
                             : nullptr;
      const std::uint64_t* blocks = value ? value->AsIf<std::uint64_t>() : nullptr;
      if (found.Field == "SpaceVolume.VolumeFileSystem.FreeBlockCount" && laid && blocks &&
          LaysFileSystem(*place.OfSpace) &&
          TiesFreeBytes(Known.Made.contains(place.OfSpace->ID) ? KindOfVolumeMade(Known.Kind)
                                                               : Documented::Onto,
                        AskedOf(Known)))
        found.OrNaming.push_back({"FreeSpace", std::to_string(*blocks * laid->BlockSize),
                                  std::to_string(place.OfSpace->FreeSpace)});
    }
    // A volume cleared leaves a free space, refused where its free bytes are not all of it.
    if (!value && !whole && path.back() == "SpaceVolume" && place.OfSpace &&
        place.OfSpace->FreeSpace != place.OfSpace->Size)
      found.OrNaming.push_back({"FreeSpace", std::to_string(place.OfSpace->Size),
                                std::to_string(place.OfSpace->FreeSpace)});
    found.Choice = FieldIsChoice(path, place, value);
    found.Answer = make;
    Found.push_back(std::move(found));
  }

  /// Whether the item changed reads back as it was.
  bool ReadsBack(const Path& path, std::size_t depth, const Path& itemPath, const Path& rest,
                 const std::optional<Unit>& value) const {
    using namespace Por::Serialization;
    // Both read back on their own, as an item alone states its version otherwise than inside the
    // view.
    const Unit& original = *Find(*Root, itemPath);
    Unit item = original;
    Change(item, rest, value);
    const auto readBack = [&](const Unit& unit) {
      if (path[1] == "Disks")
        return SerializeToUnit(DeserializeFromUnit<Disk>(unit));
      if (path[1] == "OperatingSystems")
        return SerializeToUnit(DeserializeFromUnit<OperatingSystem>(unit));
      if (depth == 3)
        return SerializeToUnit(DeserializeFromUnit<DiskGroup>(unit));
      return SerializeToUnit(DeserializeFromUnit<Space>(unit));
    };
    return readBack(item) == readBack(original);
  }

  /// Whether the kind's data leave the view's own field to the service, and the value lies within
  /// the bound: any value, or the validation as the view sent held it or as the options ask it.
  bool ViewFieldIsChoice(const std::string& field, const std::optional<Unit>& value) const {
    const RestoreBackupOptions& asked = Known.Recovery;
    for (const auto& [chosen, wanted] : {std::pair("VerifyBefore", asked.ValidateBefore),
                                         std::pair("VerifyAfter", asked.ValidateAfter),
                                         std::pair("CryptoInformation", std::optional<bool>())}) {
      const std::optional<OpenField> choice = KindsChoice(Known.Kind, chosen);
      if (field != chosen || !choice || !Opens(choice->If, AskedOf(Known)))
        continue;
      if (choice->Within == Keeps::Any)
        return true;
      // A perturbation differs from the answer, which is as the view sent held it: only the
      // value asked is left within the bound.
      if (choice->Within == Keeps::AsSentOrAsked)
        return wanted && value && *value == Unit(*wanted);
    }
    return false;
  }

  /// The sector of the source's disks under the space, the largest; 0 where none tells one.
  std::uint32_t SourceSector(const Space& space) const {
    std::uint32_t sector = 0;
    for (const auto& piece : Answered.Source ? space.SubDisks : decltype(space.SubDisks)()) {
      for (const auto& disk : Answered.Source->Disks) {
        if (piece && disk && disk->ID == piece->DiskID)
          sector = std::max(sector, disk->SectorSize);
      }
    }
    return sector;
  }

  bool FieldIsChoice(const Path& path, const Place& place, const std::optional<Unit>& value) const {
    // A field of the view itself is the service's as the kind's data say (a disk's, changed on
    // the machine's list and the groups' copies alike, DiskFields tries).
    // The source is the backup's as the service reads it, which the client cannot compute: only
    // a layout that cannot exist is held there, a disk's identity, where its pieces lie, and the
    // numbers that tie its items together.
    if (path.size() == 1)
      return ViewFieldIsChoice(path[0], value);
    if (place.InSource && Known.Kind == ChangeKind::Source && !place.OfSpace &&
        place.Item.starts_with("the machine"))
      return path.size() > place.FieldFrom;
    if (place.InSource && Known.Kind == ChangeKind::Source && !place.OfSpace) {
      // A group's scheme is its spaces' style, which they hold as well.
      static const std::set<std::string> held = {"ID",         "GroupID",    "Size",
                                                 "SectorSize", "NtNumber",   "Strid",
                                                 "DiskGuid",   "BaseSchema", "Scheme"};
      return path.size() > place.FieldFrom && !held.contains(path.back()) &&
             std::ranges::find(path, "SubDisks") == path.end();
    }
    // A volume cleared leaves a free space, whose every byte is free.
    if (place.InSource && Known.Kind == ChangeKind::Source && !value)
      return path.size() - place.FieldFrom >= 1 && path[place.FieldFrom] == "SpaceVolume" &&
             (path.size() - place.FieldFrom > 1 || !place.OfSpace ||
              place.OfSpace->FreeSpace == place.OfSpace->Size);
    if (!place.OfSpace)
      return false;
    const std::string field = Joined(path, place.FieldFrom);
    const std::uint32_t id = place.OfSpace->ID;
    const RequestAsked asked = AskedOf(Known);
    constexpr std::string_view fileSystem = "SpaceVolume.VolumeFileSystem";
    // A volume created may have no file system where its kind leaves that open.
    if (!value)
      return Known.Kind == ChangeKind::Create && Known.Made.contains(id) && field == fileSystem &&
             Docs().Leaves(Documented::Creation, fileSystem, asked);
    // A space's number is held by the comparison's matching, which every change's choices
    // license: any number that nothing else carries or names is the service's, whichever kind
    // renumbers.
    if (field == "ID") {
      const std::uint32_t* now = value->AsIf<std::uint32_t>();
      const auto& numbers = place.InSource ? Known.SourceNumbers : Known.Numbers;
      const bool renumbered = std::ranges::any_of(Docs().EveryChange, [](const OpenField& open) {
        return open.Path == "ID" && open.Within == Keeps::OwnNumber;
      });
      return renumbered && now && *now != 0 && !numbers.contains(*now) && !Known.Named.contains(id);
    }
    // A volume of the source is the backup's, as it holds it; but where it lies ties it to its
    // disk and its group, and a space is as large as its pieces.
    // Its style is its group's, its sector its disk's where told, and its number its own on
    // its disk.
    if (place.InSource) {
      const std::uint32_t* small = value->AsIf<std::uint32_t>();
      const std::uint32_t sector = SourceSector(*place.OfSpace);
      if (field == "SpaceVolume.SectorSize" && (!small || (*small != 0 && *small != sector)))
        return false;
      if (field == "SpaceVolume.Number" &&
          (!small || *small == 0 || NumberedOnItsDisk(*place.OfSpace, *small, *Answered.Source)))
        return false;
      return Known.Kind == ChangeKind::Source && field != "GroupID" && field != "Size" &&
             field != "PsType" && !field.starts_with("SubDisks") &&
             CountsPossible(*place.OfSpace, field, *value, sector);
    }
    // Of a volume created, what its kind leaves to the service with no bound (whether it is
    // primary, its kind, its file system's kind where none is asked, and names for people);
    // whether it has a file system at all is told by its absence above.
    if (Known.Kind == ChangeKind::Create && Known.Made.contains(id) && field != fileSystem &&
        DeclaresOpen(Documented::Creation, field, asked, {Keeps::Any}))
      return true;
    // A volume laid from a source or made anew: how many of its bytes and blocks are free, up to
    // its size; of one made, its number and its sectors (its disk's, or none told); and, where it
    // is created or a file system is asked, its file system's names for people.
    // Of a volume revised to a file system asked, its names for people, as the docs give them.
    if (Known.Kind == ChangeKind::Revise && id == Known.Result &&
        (field == "SpaceVolume.TypeShort" || field == "SpaceVolume.VolumeFileSystem.FSTypeHuman"))
      return DeclaresOpen(Documented::Revision, field, asked, {Keeps::Any});
    if (LaysFileSystem(*place.OfSpace)) {
      // Which of these the service says, the kind's list tells; the bound each keeps, the
      // generator measures against the answer.
      const std::string_view choices =
          Known.Made.contains(id) ? KindOfVolumeMade(Known.Kind) : Documented::Onto;
      const auto open = [&](std::string_view chosen, Keeps within) {
        return field == chosen && DeclaresOpen(choices, field, asked, {within});
      };
      const std::uint64_t* now = value->AsIf<std::uint64_t>();
      const std::uint32_t* small = value->AsIf<std::uint32_t>();
      const auto& system =
          place.OfSpace->SpaceVolume ? place.OfSpace->SpaceVolume->VolumeFileSystem : nullptr;
      // Where the free bytes follow the free blocks of a file system laid anew, neither changes
      // alone.
      const bool tied = system && TiesFreeBytes(choices, asked);
      if (field == "FreeSpace")
        return (open("FreeSpace", Keeps::UpToSize) ||
                (!system && open("FreeSpace", Keeps::FreeBlocks))) &&
               now && *now <= place.OfSpace->Size;
      if (field == "SpaceVolume.VolumeFileSystem.FreeBlockCount")
        return open("SpaceVolume.VolumeFileSystem.FreeBlockCount", Keeps::UpToBlockCount) && now &&
               system && *now <= system->BlockCount && !tied;
      // The disk's own sector size is the answer itself; the other value within the bound is 0.
      if (field == "SpaceVolume.SectorSize")
        return open("SpaceVolume.SectorSize", Keeps::SectorOrNone) && small && *small == 0;
      if (field == "SpaceVolume.Number")
        return open("SpaceVolume.Number", Keeps::OwnOnItsDisk) && small && *small != 0 &&
               !NumberedOnItsDisk(*place.OfSpace, *small);
      if (field == "SpaceVolume.TypeShort" || field == "SpaceVolume.VolumeFileSystem.FSTypeHuman")
        return open("SpaceVolume.TypeShort", Keeps::Any) ||
               open("SpaceVolume.VolumeFileSystem.FSTypeHuman", Keeps::Any);
    }
    if (path.size() - place.FieldFrom > 2)
      return false;
    if (!Known.Made.contains(id))
      return false;
    // The names of a volume made that its kind leaves to the service (where it is mounted, which
    // device stands for it, its strid, its GUID), each carried by no other volume.
    const std::string_view made = KindOfVolumeMade(Known.Kind);
    const bool own = DeclaresOpen(made, field, asked, {Keeps::OwnName});
    const bool ownOrEmpty = DeclaresOpen(made, field, asked, {Keeps::OwnOrNone});
    if (!own && !ownOrEmpty)
      return false;
    // None (the null GUID, an empty device or mount) where the bound allows it.
    if (ownOrEmpty && (*value == Unit(Common::Guid{}) || *value == Unit(std::u16string())))
      return true;
    for (const auto& group : Answered.Target->Groups) {
      for (const auto& space : group->Spaces) {
        const auto& volume = space->SpaceVolume;
        if (!volume || space->ID == id)
          continue;
        if (field == "SpaceVolume.Strid" && Unit(volume->Strid) == *value)
          return false;
        if (field == "SpaceVolume.VolumeGuid" && Unit(volume->VolumeGuid) == *value)
          return false;
        if (field == "SpaceVolume.DevicePath" && Unit(volume->DevicePath) == *value)
          return false;
        if (field == "SpaceVolume.DeviceName" && Unit(volume->DeviceName) == *value)
          return false;
        if (field == "MountStrid" && Unit(space->MountStrid) == *value)
          return false;
      }
    }
    return true;
  }

  /// The answer with its target changed, as a perturbation of the shape.
  void AddShaped(Perturbation::Shape shape, const Place& place, const std::string& field,
                 const std::string& how, bool choice, const std::function<void(Computer&)>& change,
                 const std::string& fieldName = {}) {
    const auto make = [answered = Whole, change] {
      View changed = *answered;
      changed.Target = std::make_shared<Computer>(Copy(*answered->Target));
      change(*changed.Target);
      AsADiskListsIt(*changed.Target);
      return changed;
    };
    Found.push_back({.What = shape,
                     .Item = place.Item,
                     .Field = field,
                     .Change = how,
                     .ItemNames = place.Names,
                     .FieldName = fieldName,
                     .Choice = choice,
                     .Answer = make});
  }

  /// The values of the perturbation added last, as a refusal shows them.
  void Valued(std::uint64_t implied, std::uint64_t answered) {
    Found.back().Implied = std::to_string(implied);
    Found.back().Answered = std::to_string(answered);
  }

  /// A layout reshaped as a disk lists it: every byte of a free space free, and each group's copy
  /// of a disk with the pieces that the machine's list gives it.
  static void AsADiskListsIt(Computer& machine) {
    for (const auto& group : machine.Groups) {
      for (const auto& space : group->Spaces) {
        if (!space->SpaceVolume)
          space->FreeSpace = space->Size;
      }
      for (auto& member : group->Disks) {
        for (const auto& disk : machine.Disks) {
          if (disk->ID == member->ID) {
            member = std::make_shared<Disk>(*member);
            member->SubDisks.clear();
            for (const auto& piece : disk->SubDisks)
              member->SubDisks.push_back(std::make_shared<SubDisk>(*piece));
          }
        }
      }
    }
  }

  /// Whether another volume on the disks of the space carries the number.
  bool NumberedOnItsDisk(const Space& space, std::uint32_t number) const {
    return NumberedOnItsDisk(space, number, *Answered.Target);
  }

  static bool NumberedOnItsDisk(const Space& space, std::uint32_t number, const Computer& machine) {
    for (const auto& group : machine.Groups) {
      for (const auto& other : group->Spaces) {
        if (other->ID == space.ID || !other->SpaceVolume || other->SpaceVolume->Number != number)
          continue;
        for (const auto& piece : other->SubDisks) {
          for (const auto& mine : space.SubDisks) {
            if (piece->DiskID == mine->DiskID)
              return true;
          }
        }
      }
    }
    return false;
  }

  /// A deep copy, so that a change of the copy leaves the answer as it is.
  static Computer Copy(const Computer& machine) {
    const auto pieces = [](std::vector<std::shared_ptr<SubDisk>>& list) {
      for (auto& piece : list)
        piece = piece ? std::make_shared<SubDisk>(*piece) : nullptr;
    };
    const auto disks = [&](std::vector<std::shared_ptr<Disk>>& list) {
      for (auto& disk : list) {
        if (!disk)
          continue;
        disk = std::make_shared<Disk>(*disk);
        pieces(disk->SubDisks);
      }
    };
    Computer copy = machine;
    disks(copy.Disks);
    for (auto& group : copy.Groups) {
      if (!group)
        continue;
      group = std::make_shared<DiskGroup>(*group);
      disks(group->Disks);
      for (auto& space : group->Spaces) {
        if (!space)
          continue;
        space = std::make_shared<Space>(*space);
        pieces(space->SubDisks);
      }
    }
    return copy;
  }

  static Space& SpaceAt(Computer& machine, std::size_t group, std::size_t space) {
    return *machine.Groups.at(group)->Spaces.at(space);
  }

  /// The entry of the disk's own list that stands for the piece.
  static std::shared_ptr<SubDisk>* MirrorOf(Computer& machine, const SubDisk& piece) {
    for (auto& disk : machine.Disks) {
      if (disk->ID != piece.DiskID)
        continue;
      for (auto& entry : disk->SubDisks) {
        if (entry->Start == piece.Start && entry->Size == piece.Size)
          return &entry;
      }
    }
    return nullptr;
  }

  /// Each list of the disk's pieces: the machine's, and each group's copy of the disk that lists
  /// any.
  static std::vector<std::vector<std::shared_ptr<SubDisk>>*> ListsOf(Computer& machine,
                                                                     std::uint32_t disk) {
    std::vector<std::vector<std::shared_ptr<SubDisk>>*> lists;
    const auto look = [&](std::vector<std::shared_ptr<Disk>>& disks, bool always) {
      for (auto& each : disks) {
        if (!each || each->ID != disk || (!always && each->SubDisks.empty()))
          continue;
        each = std::make_shared<Disk>(*each);
        lists.push_back(&each->SubDisks);
      }
    };
    look(machine.Disks, true);
    for (auto& group : machine.Groups)
      look(group->Disks, false);
    return lists;
  }

  /// In each list of its disk, the entry of the piece `old` replaced by entries of the pieces
  /// `now`, in its place; nothing where a list does not hold it.
  static void Relist(Computer& machine, const SubDisk& old, const std::vector<SubDisk>& now) {
    for (auto* list : ListsOf(machine, old.DiskID)) {
      const auto at = std::ranges::find_if(*list, [&](const std::shared_ptr<SubDisk>& entry) {
        return entry && entry->Start == old.Start && entry->Size == old.Size;
      });
      if (at == list->end())
        continue;
      std::vector<std::shared_ptr<SubDisk>> entries;
      for (const SubDisk& piece : now)
        entries.push_back(std::make_shared<SubDisk>(piece));
      list->insert(list->erase(at), entries.begin(), entries.end());
    }
  }

  /// The piece added to each list of its disk.
  static void List(Computer& machine, const SubDisk& piece) {
    for (auto* list : ListsOf(machine, piece.DiskID))
      list->push_back(std::make_shared<SubDisk>(piece));
  }

  /// A free space of that many bytes: its free bytes follow its size, where they did.
  static void ResizeFree(Space& free, std::uint64_t size) {
    if (free.FreeSpace == free.Size)
      free.FreeSpace = size;
    free.Size = size;
  }

  /// Moves the piece, and the entries of its disk's lists that stand for it, to another disk or
  /// start.
  static void MovePiece(Computer& machine, std::size_t group, std::size_t space, std::size_t piece,
                        std::uint32_t disk, std::uint64_t start) {
    SubDisk& moved = *SpaceAt(machine, group, space).SubDisks.at(piece);
    if (MirrorOf(machine, moved)) {
      Relist(machine, moved, {});
      List(machine, SubDisk{disk, start, moved.Size});
    }
    moved.DiskID = disk;
    moved.Start = start;
  }

  /// Each piece to each other disk; to the start of each other space of its disk; past its disk's
  /// end; and a volume's piece one MiB on into the free space behind it, which gives the room up.
  void Pieces() {
    const Computer& machine = *Answered.Target;
    for (std::size_t g = 0; g < machine.Groups.size(); ++g) {
      const auto& spaces = machine.Groups[g]->Spaces;
      for (std::size_t s = 0; s < spaces.size(); ++s) {
        const Space& space = *spaces[s];
        const Place place = SpacePlace(space);
        for (std::size_t p = 0; p < space.SubDisks.size(); ++p) {
          const SubDisk piece = *space.SubDisks[p];
          const std::string field = "SubDisks." + std::to_string(p);
          for (const auto& disk : machine.Disks) {
            if (disk->ID == piece.DiskID)
              continue;
            AddShaped(
                Perturbation::Shape::Piece, place, field + ".DiskID",
                "moved to the disk of ID " + std::to_string(disk->ID), false,
                [=](Computer& changed) { MovePiece(changed, g, s, p, disk->ID, piece.Start); });
            Valued(piece.DiskID, disk->ID);
          }
          std::uint64_t diskSize = 0;
          for (const auto& disk : machine.Disks)
            diskSize = disk->ID == piece.DiskID ? disk->Size : diskSize;
          std::set<std::uint64_t> starts{diskSize};
          for (const auto& other : spaces) {
            for (const auto& each : other->SubDisks) {
              if (each->DiskID == piece.DiskID && each->Start != piece.Start)
                starts.insert(each->Start);
            }
          }
          for (const std::uint64_t start : starts) {
            AddShaped(Perturbation::Shape::Piece, place, field + ".Start",
                      "moved to byte " + std::to_string(start), false,
                      [=](Computer& changed) { MovePiece(changed, g, s, p, piece.DiskID, start); });
            Valued(piece.Start, start);
            // A piece over another space, or past its disk's end, breaks the bound that every
            // layout keeps, which a refusal may name in the place of the start implied.
            Found.back().ImpliedBound = "inside its disk and over no other space";
          }
          Slide(g, s, p, place);
        }
      }
    }
  }

  void Slide(std::size_t g, std::size_t s, std::size_t p, const Place& place) {
    const auto& spaces = Answered.Target->Groups[g]->Spaces;
    const Space& space = *spaces[s];
    const SubDisk piece = *space.SubDisks[p];
    if (!space.SpaceVolume || space.SubDisks.size() != 1)
      return;
    for (std::size_t f = 0; f < spaces.size(); ++f) {
      const Space& free = *spaces[f];
      if (free.SpaceVolume || free.SubDisks.size() != 1 || free.SubDisks[0]->Size <= MiB ||
          free.SubDisks[0]->DiskID != piece.DiskID ||
          free.SubDisks[0]->Start != piece.Start + piece.Size)
        continue;
      // Where a copied or mapped piece starts is the service's, but only with the room that it
      // leaves listed as free: the room left unlisted is a fault of any answer.
      // (A volume created, or put into a free space, starts where the service lays it in the
      // free space asked only where the context asks no offset.)
      const bool placed = (PlacesVolumes(Known.Kind) ||
                           ((Known.Kind == ChangeKind::Create || Known.Kind == ChangeKind::Put) &&
                            !Known.OffsetAsked)) &&
                          Known.Made.contains(space.ID);
      // The room left is listed by where it starts, or, in a dynamic group, where the free room
      // of its disk is, after the volumes.
      const std::size_t gapAt =
          DiskManagement::PartitionStyle::IsDynamic(Answered.Target->Groups[g]->Scheme) ? f : s;
      for (const bool listed : {false, true}) {
        AddShaped(Perturbation::Shape::Piece, place, "SubDisks." + std::to_string(p) + ".Start",
                  std::string("moved on by 1 MiB into the free space behind it, the room left ") +
                      (listed ? "listed as a free space of its own" : "listed by none"),
                  placed && listed, [=, unused = Unused()](Computer& changed) {
                    if (listed) {
                      auto gap = std::make_shared<Space>(SpaceAt(changed, g, f));
                      gap->ID = unused;
                      ResizeFree(*gap, MiB);
                      gap->SubDisks = {
                          std::make_shared<SubDisk>(SubDisk{piece.DiskID, piece.Start, MiB})};
                      List(changed, *gap->SubDisks[0]);
                      auto& list = changed.Groups[g]->Spaces;
                      list.insert(list.begin() + static_cast<std::ptrdiff_t>(gapAt),
                                  std::move(gap));
                    }
                    const std::size_t at = listed && f >= gapAt ? f + 1 : f;
                    const std::size_t volume = listed && s >= gapAt ? s + 1 : s;
                    Space& shrunk = SpaceAt(changed, g, at);
                    SubDisk& room = *shrunk.SubDisks[0];
                    Relist(changed, room, {{room.DiskID, room.Start + MiB, room.Size - MiB}});
                    room.Start += MiB;
                    room.Size -= MiB;
                    ResizeFree(shrunk, shrunk.Size - MiB);
                    MovePiece(changed, g, volume, p, piece.DiskID, piece.Start + MiB);
                  });
        Valued(piece.Start, piece.Start + MiB);
      }
    }
  }

  /// A number that no item of the answer carries nor the plan names.
  std::uint32_t Unused() const {
    std::uint32_t unused = 1;
    while (Known.Numbers.contains(unused) || Known.Named.contains(unused))
      ++unused;
    return std::max<std::uint32_t>(unused, static_cast<std::uint32_t>(*Known.Numbers.rbegin()) + 1);
  }

  static constexpr std::uint64_t MiB = 1024 * 1024;

  /// Each space listed in each other group, with its group's number or with the other's; dropped
  /// from its list; and at the first and the last place of its own.
  void Listings() {
    const Computer& machine = *Answered.Target;
    for (std::size_t g = 0; g < machine.Groups.size(); ++g) {
      const auto& spaces = machine.Groups[g]->Spaces;
      for (std::size_t s = 0; s < spaces.size(); ++s) {
        const Place place = SpacePlace(*spaces[s]);
        const auto take = [g, s](Computer& changed) {
          auto& list = changed.Groups[g]->Spaces;
          std::shared_ptr<Space> taken = list[s];
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(s));
          return taken;
        };
        for (std::size_t other = 0; other < machine.Groups.size(); ++other) {
          if (other == g)
            continue;
          const std::string to = "group " + std::to_string(machine.Groups[other]->ID);
          for (const bool renumbered : {false, true}) {
            AddShaped(Perturbation::Shape::Listing, place, "its group",
                      "listed in " + to + (renumbered ? ", its GroupID too" : ""), false,
                      [=](Computer& changed) {
                        std::shared_ptr<Space> taken = take(changed);
                        if (renumbered)
                          taken->GroupID = changed.Groups[other]->ID;
                        changed.Groups[other]->Spaces.push_back(std::move(taken));
                      });
            Valued(machine.Groups[g]->ID, machine.Groups[other]->ID);
          }
        }
        AddShaped(Perturbation::Shape::Listing, place, "its group", "listed in none", false,
                  [=](Computer& changed) { take(changed); });
        // A space that no group lists is left in the answer only as the piece that its disk
        // lists, by which a refusal names it.
        if (const auto& first = spaces[s]->SubDisks; !first.empty() && first.front())
          Found.back().ItemNames.push_back("at byte " + std::to_string(first.front()->Start) +
                                           " (" + std::to_string(first.front()->Size) + " bytes)");
        for (const std::size_t at : {std::size_t{0}, spaces.size() - 1}) {
          if (at == s)
            continue;
          AddShaped(Perturbation::Shape::Listing, place, "its place",
                    "listed at place " + std::to_string(at) + " of its group", false,
                    [=](Computer& changed) {
                      std::shared_ptr<Space> taken = take(changed);
                      auto& list = changed.Groups[g]->Spaces;
                      list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(taken));
                    });
          Valued(ImpliedPlace(*machine.Groups[g], s, at), at);
        }
      }
    }
  }

  /// The place that the change implies for the space at `from` of the group, moved to `to`: its
  /// own, but for a free space of a dynamic group, whose disk's free spaces may come in any order
  /// within that disk's room. There the order that the answer gives them stands, and the space
  /// takes the place of the room that its rank among them names.
  static std::size_t ImpliedPlace(const DiskGroup& group, std::size_t from, std::size_t to) {
    const auto& spaces = group.Spaces;
    const Space& moved = *spaces[from];
    if (!DiskManagement::PartitionStyle::IsDynamic(group.Scheme) || moved.SpaceVolume ||
        moved.SubDisks.size() != 1)
      return from;
    const auto onItsDisk = [&](const Space& space) {
      return !space.SpaceVolume && space.SubDisks.size() == 1 &&
             space.SubDisks[0]->DiskID == moved.SubDisks[0]->DiskID;
    };
    std::vector<const Space*> order;
    for (const auto& space : spaces) {
      if (space.get() != &moved)
        order.push_back(space.get());
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), &moved);
    std::size_t rank = 0;
    for (const Space* space : order) {
      if (space == &moved)
        break;
      rank += onItsDisk(*space);
    }
    std::size_t room = from;
    while (room > 0 && onItsDisk(*spaces[room - 1]))
      --room;
    return room + rank;
  }

  /// How far off a sector of `sector` bytes a row moves a start or a split: a byte, half a sector
  /// and a sector less a byte, so that a hold that tells a boundary by less than the whole sector
  /// fails one of them; none where the disk tells no sector.
  static std::set<std::uint64_t> OffSectors(std::uint32_t sector) {
    if (sector <= 1)
      return {};
    return {1, sector / 2, sector - 1};
  }

  /// Each free space split into two that cover its room, the second under a number of its own.
  void Splits() {
    const Computer& machine = *Answered.Target;
    const std::uint32_t unused = Unused();
    for (std::size_t g = 0; g < machine.Groups.size(); ++g) {
      const auto& spaces = machine.Groups[g]->Spaces;
      for (std::size_t s = 0; s < spaces.size(); ++s) {
        const Space& space = *spaces[s];
        if (space.SpaceVolume || space.SubDisks.size() != 1 || space.SubDisks[0]->Size < 2 * MiB)
          continue;
        // How the free room of a disk that the change lays out is split is the service's, on a
        // sector boundary of the disk; a split a byte off one is no disk's.
        const bool choice =
            SplitsFreeRoom(Known.Kind) && Known.Disks.contains(space.SubDisks[0]->DiskID);
        const std::uint32_t sector = SectorOf(space.SubDisks[0]->DiskID);
        std::set<std::uint64_t> offs = choice ? OffSectors(sector) : std::set<std::uint64_t>();
        offs.insert(0);
        for (const std::uint64_t off : offs) {
          AddShaped(
              Perturbation::Shape::Split, SpacePlace(space), "SubDisks.0.Size",
              "split in two" +
                  (off ? " " + std::to_string(off) + " bytes off a sector" : std::string()) +
                  ", the second as space " + std::to_string(unused),
              choice && off == 0, [=](Computer& changed) {
                Space& first = SpaceAt(changed, g, s);
                SubDisk& room = *first.SubDisks[0];
                const std::uint64_t half = room.Size / 2 / MiB * MiB + off;
                auto second = std::make_shared<Space>(first);
                second->ID = unused;
                second->SubDisks = {std::make_shared<SubDisk>(
                    SubDisk{room.DiskID, room.Start + half, room.Size - half})};
                ResizeFree(*second, room.Size - half);
                Relist(changed, room, {{room.DiskID, room.Start, half}, *second->SubDisks[0]});
                room.Size = half;
                ResizeFree(first, half);
                auto& list = changed.Groups[g]->Spaces;
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(s) + 1, std::move(second));
              });
          const std::uint64_t half = space.SubDisks[0]->Size / 2 / MiB * MiB + off;
          Valued(space.SubDisks[0]->Size, half);
          if (off == 0)
            continue;
          // Refused naming the free space that starts off the sector, by its bound.
          Perturbation& found = Found.back();
          found.FieldName = "SubDisks.0.Start";
          found.Implied.clear();
          found.Answered = std::to_string(space.SubDisks[0]->Start + half);
          found.ImpliedBound = "on a sector boundary of its disk";
        }
      }
    }
  }

  void AddLine(const std::string& item, const std::string& field, const std::string& how,
               const std::vector<std::string>& names, std::vector<std::string> lines,
               std::string implied, std::string answered) {
    std::string script;
    for (const std::string& line : lines)
      script += line + "\n";
    const auto make = [answered = Whole, script] {
      View changed = *answered;
      changed.Script = script;
      return changed;
    };
    Found.push_back({.What = Perturbation::Shape::Line,
                     .Item = item,
                     .Field = field,
                     .Change = how,
                     .ItemNames = names,
                     .FieldName = {},
                     .Implied = std::move(implied),
                     .Answered = std::move(answered),
                     .Choice = false,
                     .Answer = make});
  }

  /// Each word of each line changed; each line dropped and repeated; a line of another change
  /// added.
  void Plan() {
    const std::vector<std::string> lines = Lines(Answered.Script);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string item = "plan line " + std::to_string(i + 1) + " '" + lines[i] + "'";
      const std::vector<std::string> words = Words(lines[i]);
      for (std::size_t w = 0; w < words.size(); ++w) {
        for (const std::string& change : WordChanges(words[w])) {
          std::vector<std::string> changed = lines;
          std::vector<std::string> inLine = words;
          inLine[w] = change;
          changed[i].clear();
          for (const std::string& word : inLine)
            changed[i] += (changed[i].empty() ? "" : " ") + word;
          AddLine(item, "word " + std::to_string(w + 1), "'" + words[w] + "' -> '" + change + "'",
                  {lines[i], changed[i]}, changed, "'" + words[w] + "'", "'" + change + "'");
        }
      }
      std::vector<std::string> dropped = lines;
      dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(i));
      // At the place of the line dropped comes the one after it, if any; after the line repeated,
      // the line again where the one after it was.
      const auto quoted = [&](std::size_t at) {
        return at < lines.size() ? "'" + lines[at] + "'" : std::string("nothing");
      };
      AddLine(item, "the line", "dropped", {lines[i], "plan"}, dropped, quoted(i), quoted(i + 1));
      std::vector<std::string> repeated = lines;
      repeated.insert(repeated.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines[i]);
      AddLine(item, "the line", "repeated", {lines[i]}, repeated, quoted(i + 1), quoted(i));
    }
    std::uint32_t volume = 0;
    if (Answered.Target) {
      for (const auto& group : Answered.Target->Groups) {
        for (const auto& space : group->Spaces)
          volume = volume || !space->SpaceVolume ? volume : space->ID;
      }
    }
    for (const std::string& added :
         {"Delete " + std::to_string(volume), std::string("CopyDisk 1 2"),
          std::string("SetSource arl:/other")}) {
      std::vector<std::string> more = lines;
      more.push_back(added);
      AddLine("plan line " + std::to_string(lines.size() + 1), "the line", "'" + added + "' added",
              {added}, more, "nothing", "'" + added + "'");
    }
  }

  // Other items' values: each field of each item that the change may touch, given the value that
  // each other item of its kind carries in the same field.

  /// Whether the change may touch the space: one that it made or answered as its result, or one on
  /// a disk that it lays out.
  bool Touches(const Space& space) const {
    if (Known.Made.contains(space.ID) || (Known.Result && Known.Result == space.ID))
      return true;
    return std::ranges::any_of(space.SubDisks, [&](const std::shared_ptr<SubDisk>& piece) {
      return piece && Known.Disks.contains(piece->DiskID);
    });
  }

  /// The values of a unit that hold no others, by their paths inside it.
  static void Leaves(const Unit& unit, Path& at, std::map<Path, const Unit*>& found) {
    if (unit.IsComposite()) {
      for (const auto& property : unit.As<Por::Composite>()) {
        at.push_back(std::string(property.Name));
        Leaves(property.Value, at, found);
        at.pop_back();
      }
    } else if (unit.IsArray()) {
      const Por::Array& elements = unit.As<Por::Array>();
      for (std::size_t i = 0; i < elements.size(); ++i) {
        at.push_back(std::to_string(i));
        Leaves(elements[i], at, found);
        at.pop_back();
      }
    } else {
      found.emplace(at, &unit);
    }
  }

  struct Item {
    Path Where;
    bool Touched = false;
    std::string Name;
  };

  /// Marks the perturbations found since `from` as of the part.
  void Mark(std::size_t from, Perturbation::Kind part) {
    for (std::size_t i = from; i < Found.size(); ++i)
      Found[i].Of = part;
  }

  void OtherItems() {
    const Computer& machine = *Answered.Target;
    std::vector<Item> spaces;
    std::vector<Item> disks;
    for (std::size_t g = 0; g < machine.Groups.size(); ++g) {
      const DiskGroup& group = *machine.Groups[g];
      for (std::size_t s = 0; s < group.Spaces.size(); ++s)
        spaces.push_back({{"Target", "Groups", std::to_string(g), "Spaces", std::to_string(s)},
                          Touches(*group.Spaces[s]),
                          SpacePlace(*group.Spaces[s]).Item});
      for (std::size_t d = 0; d < group.Disks.size(); ++d)
        disks.push_back({{"Target", "Groups", std::to_string(g), "Disks", std::to_string(d)},
                         Known.Disks.contains(group.Disks[d]->ID),
                         "group " + std::to_string(group.ID) + "'s copy of the disk of ID " +
                             std::to_string(group.Disks[d]->ID)});
    }
    for (std::size_t d = 0; d < machine.Disks.size(); ++d)
      disks.push_back({{"Target", "Disks", std::to_string(d)},
                       Known.Disks.contains(machine.Disks[d]->ID),
                       "the disk of ID " + std::to_string(machine.Disks[d]->ID)});
    const std::size_t from = Found.size();
    GiveOthersValues(spaces);
    GiveOthersValues(disks);
    Mark(from, Perturbation::Kind::OtherItems);
  }

  /// Whether the field is a name of a volume, which no two volumes carry.
  static bool IsName(const Path& field) {
    static const std::set<std::string> names = {"SpaceVolume.Strid", "SpaceVolume.VolumeGuid",
                                                "SpaceVolume.DevicePath", "SpaceVolume.DeviceName",
                                                "MountStrid"};
    return names.contains(Joined(field));
  }

  void GiveOthersValues(const std::vector<Item>& items) {
    std::vector<std::map<Path, const Unit*>> leaves(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      Path at;
      Leaves(*Find(*Root, items[i].Where), at, leaves[i]);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].Touched)
        continue;
      for (const auto& [rest, value] : leaves[i]) {
        std::vector<const Unit*> tried{value};
        for (std::size_t j = 0; j < items.size(); ++j) {
          const auto other = leaves[j].find(rest);
          if (j == i || other == leaves[j].end() ||
              std::ranges::any_of(tried, [&](const Unit* seen) { return *seen == *other->second; }))
            continue;
          tried.push_back(other->second);
          Path path = items[i].Where;
          path.insert(path.end(), rest.begin(), rest.end());
          const std::size_t before = Found.size();
          AddField(path, *other->second, "given the value of " + items[j].Name);
          // A name that two volumes carry is refused by the bound that a name of the service's
          // keeps, naming either of the two.
          if (Found.size() > before && IsName(rest)) {
            Found.back().ImpliedBound = "which no other volume carries";
            const std::vector<std::string>& others = PlaceOf(items[j].Where).Names;
            Found.back().ItemNames.insert(Found.back().ItemNames.end(), others.begin(),
                                          others.end());
          }
        }
      }
    }
  }

  // Fields that follow each other, changed together and consistently, and the bounds that tie
  // them broken.

  /// The volume and the file system of the space, its own, so that a change of them leaves the
  /// answer as it is.
  static Volume& OwnVolume(Space& space) {
    space.SpaceVolume = std::make_shared<Volume>(*space.SpaceVolume);
    return *space.SpaceVolume;
  }
  static FileSystem& OwnFileSystem(Space& space) {
    Volume& volume = OwnVolume(space);
    volume.VolumeFileSystem = std::make_shared<FileSystem>(*volume.VolumeFileSystem);
    return *volume.VolumeFileSystem;
  }

  /// Each touched space that holds a volume with a file system of blocks, by its group and place.
  std::vector<std::pair<std::size_t, std::size_t>> TouchedVolumes(bool withBlocks) const {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    const Computer& machine = *Answered.Target;
    for (std::size_t g = 0; g < machine.Groups.size(); ++g) {
      const auto& spaces = machine.Groups[g]->Spaces;
      for (std::size_t s = 0; s < spaces.size(); ++s) {
        const Space& space = *spaces[s];
        const bool blocks = space.SpaceVolume && space.SpaceVolume->VolumeFileSystem &&
                            space.SpaceVolume->VolumeFileSystem->BlockSize != 0;
        if (space.SpaceVolume && Touches(space) && (blocks || !withBlocks))
          found.emplace_back(g, s);
      }
    }
    return found;
  }

  /// A perturbation of fields changed together: the first naming is the field that it stands
  /// for, the others what a refusal may name in its place.
  void AddTogether(const Place& place, const std::string& field, const std::string& how,
                   bool choice, const std::function<void(Computer&)>& change,
                   std::vector<Perturbation::Naming> namings) {
    AddShaped(Perturbation::Shape::Field, place, field, how, choice, change,
              namings.front().FieldName);
    Perturbation& found = Found.back();
    found.Of = Perturbation::Kind::Pairs;
    found.Implied = namings.front().Implied;
    found.Answered = namings.front().Answered;
    found.OrNaming.assign(namings.begin() + 1, namings.end());
  }

  /// The sector size of the disk of that ID, as the answer tells it.
  std::uint32_t SectorOf(std::uint32_t disk) const {
    for (const auto& each : Answered.Target->Disks) {
      if (each && each->ID == disk)
        return each->SectorSize;
    }
    return 0;
  }

  /// Whether the service lays the volume's file system anew, and so says how large its blocks
  /// are, how many of its bytes are free, and how its file system is named for people.
  bool LaysAnew(const Space& space) const {
    return Known.Made.contains(space.ID) &&
           (Known.Kind == ChangeKind::Create || Known.Kind == ChangeKind::Put ||
            Known.Kind == ChangeKind::AutomapVolumes);
  }
  /// Whether the service lays the volume's file system, made anew or put onto a volume that was
  /// there, and so says how large its blocks are and how many of its bytes and blocks are free.
  bool LaysFileSystem(const Space& space) const {
    return LaysAnew(space) || Known.LaidOnto.contains(space.ID);
  }

  /// Whether the value of a disk's field lies within the bound of the kind's choice, as far as the
  /// answer alone tells it; a bound that it cannot tell so is taken as broken, and the table then
  /// shows the row as refused or taken for the hold to say.
  static bool WithinDiskBound(Keeps bound) { return bound == Keeps::Any; }

  /// Each disk that the change touches given, on the machine's disk and on each group's copy of
  /// it alike, as a disk lists it, another value of each field of a disk that a kind may leave to
  /// the service: another signature (its own plus one, and each other disk's, of the machine and
  /// of the source), and its MBR otherwise. Each is the service's choice where the kind's data
  /// leave the field open and the value is within its bound, and is refused otherwise.
  void DiskFields() {
    const RequestAsked asked = AskedOf(Known);
    for (const auto& disk : Answered.Target->Disks) {
      if (!disk || !Known.Disks.contains(disk->ID))
        continue;
      const Place place = PlaceOf({"Target", "Disks", std::to_string(IndexOfDisk(disk->ID))});
      const auto tried = [&](const std::string& field, const std::string& how, std::uint64_t was,
                             std::uint64_t now, const std::function<void(Disk&)>& change) {
        const std::optional<OpenField> choice = KindsChoice(Known.Kind, field);
        // A copy's signature is open by its mode, to values that the docs bound by both disks
        // of the copy and the others.
        const bool signing = field == "NTSignature" && IsCopy();
        const bool open =
            signing ? SignsSo(static_cast<std::uint32_t>(now))
                    : choice && Opens(choice->If, asked) && WithinDiskBound(choice->Within);
        const std::string& name = field;
        AddTogether(place, name, how + ", on its groups' copies alike", open,
                    [id = disk->ID, change](Computer& changed) {
                      for (auto& each : changed.Disks) {
                        if (each->ID == id)
                          change(*each);
                      }
                      for (auto& group : changed.Groups) {
                        for (auto& copy : group->Disks) {
                          if (copy && copy->ID == id) {
                            copy = std::make_shared<Disk>(*copy);
                            change(*copy);
                          }
                        }
                      }
                    },
                    {{name, std::to_string(was), std::to_string(now)}});
        if (signing)
          Found.back().ImpliedBound = "no other disk carries";
      };
      std::set<std::uint32_t> signatures{disk->NTSignature + 1};
      for (const Computer* machine : {Answered.Target.get(), Answered.Source.get()}) {
        for (const auto& other : machine ? machine->Disks : decltype(machine->Disks)())
          signatures.insert(other->NTSignature);
      }
      // Under a copy, also none and those of both disks of the copy as the view sent held them.
      if (IsCopy() && disk->ID == Known.CopyTarget)
        signatures.insert({0, Known.SourceSignature, Known.OwnSignature});
      signatures.erase(disk->NTSignature);
      for (const std::uint32_t signature : signatures)
        tried("NTSignature", "signed " + std::to_string(signature), disk->NTSignature, signature,
              [=](Disk& changed) { changed.NTSignature = signature; });
      const bool mbr = !disk->HasMbr;
      tried("HasMbr", mbr ? "given an MBR" : "without its MBR", disk->HasMbr, mbr,
            [=](Disk& changed) { changed.HasMbr = mbr; });
      Found.back().Implied = disk->HasMbr ? "true" : "false";
      Found.back().Answered = mbr ? "true" : "false";
    }
  }

  std::size_t IndexOfDisk(std::uint32_t id) const {
    const auto& disks = Answered.Target->Disks;
    for (std::size_t i = 0; i < disks.size(); ++i) {
      if (disks[i] && disks[i]->ID == id)
        return i;
    }
    return disks.size();
  }

  /// The block size of each file system given as twice, half or 3000 bytes, as half a sector of
  /// its disk and as a block larger than the file system, with its count of blocks its size in
  /// those and its free blocks the same bytes (its space's free bytes too, where they follow).
  void BlockSizes() {
    for (const auto& [g, s] : TouchedVolumes(true)) {
      const Space& space = *Answered.Target->Groups[g]->Spaces[s];
      const FileSystem& system = *space.SpaceVolume->VolumeFileSystem;
      const std::uint64_t size = system.BlockSize;
      const std::uint32_t sector = SectorOf(space.SubDisks.empty() ? 0 : space.SubDisks[0]->DiskID);
      std::set<std::uint64_t> sizes{size * 2, 3000, std::bit_ceil(system.Size + 1)};
      if (size / 2 >= 512)
        sizes.insert(size / 2);
      if (sector >= 2)
        sizes.insert(sector / 2);
      sizes.erase(size);
      const bool tied = LaysFileSystem(space) &&
                        TiesFreeBytes(Known.Made.contains(space.ID) ? KindOfVolumeMade(Known.Kind)
                                                                    : Documented::Onto,
                                      AskedOf(Known));
      for (const std::uint64_t other : sizes) {
        const std::uint64_t count = system.Size / other;
        const std::uint64_t free = std::min(count, system.FreeBlockCount * size / other);
        const bool power = (other & (other - 1)) == 0;
        const bool fits = other >= sector && other <= system.Size;
        AddTogether(
            SpacePlace(space), "SpaceVolume.VolumeFileSystem.BlockSize",
            "blocks of " + std::to_string(other) + " bytes, counted so",
            LaysFileSystem(space) && power && fits,
            [=](Computer& changed) {
              Space& at = SpaceAt(changed, g, s);
              FileSystem& laid = OwnFileSystem(at);
              laid.BlockSize = other;
              laid.BlockCount = count;
              laid.FreeBlockCount = free;
              if (tied)
                at.FreeSpace = free * other;
            },
            {{"BlockSize", std::to_string(size), std::to_string(other)},
             {"BlockCount", std::to_string(system.BlockCount), std::to_string(count)},
             {"FreeBlockCount", std::to_string(system.FreeBlockCount), std::to_string(free)}});
        if (!power || !fits)
          Found.back().ImpliedBound = "power of two";
      }
    }
  }

  bool IsCopy() const {
    return Known.Kind == ChangeKind::Copy || Known.Kind == ChangeKind::CopyMbr;
  }

  /// Whether a copy's mode takes the signature for its target disk, as docs/wire.md gives it: the
  /// source disk's under COPY, the target's own under LITE, a new one under NEW (none, or a
  /// number that neither of them nor any other disk of the machine carries), any of those under
  /// AUTO.
  bool SignsSo(std::uint32_t value) const {
    using enum NtSignatureMode;
    const bool source = value == Known.SourceSignature;
    const bool own = value == Known.OwnSignature;
    const bool carried = std::ranges::any_of(Answered.Target->Disks, [&](const auto& disk) {
      return disk->ID != Known.CopyTarget && disk->NTSignature == value;
    });
    const bool fresh = value == 0 || (!source && !own && !carried);
    switch (Known.Signature) {
      case NT_SIGNATURE_COPY:
        return source;
      case NT_SIGNATURE_LITE:
        return own;
      case NT_SIGNATURE_NEW:
        return fresh;
      case NT_SIGNATURE_AUTO:
        return source || own || fresh;
    }
    return false;
  }

  /// Each volume's strid and number, with where it is mounted, given together as another volume's
  /// of its disk, and as a number that no volume of its disk has.
  void StridsAndNumbers() {
    const Computer& machine = *Answered.Target;
    for (const auto& [g, s] : TouchedVolumes(false)) {
      const Space& space = *machine.Groups[g]->Spaces[s];
      const Volume& volume = *space.SpaceVolume;
      const std::string strid = Common::Utf16ToUtf8(volume.Strid);
      const std::string prefix = strid.substr(0, strid.rfind('-') + 1);
      if (space.SubDisks.empty() || !strid.starts_with("vol-") ||
          prefix + std::to_string(volume.Number) != strid)
        continue;
      std::set<std::uint32_t> numbers;
      std::uint32_t last = 0;
      for (const auto& other : VolumesOnDisk(machine, space.SubDisks[0]->DiskID)) {
        last = std::max(last, other->SpaceVolume->Number);
        if (other->ID != space.ID)
          numbers.insert(other->SpaceVolume->Number);
      }
      std::vector<std::pair<std::uint32_t, bool>> tried;
      for (const std::uint32_t number : numbers)
        tried.emplace_back(number, false);
      // A number of its own, which the service gives a volume that it makes, with the strid
      // that goes with it; a copy keeps its source's number.
      tried.emplace_back(last + 1, LaysAnew(space));
      for (const auto& [number, choice] : tried) {
        const std::u16string other = Common::Utf8ToUtf16(prefix + std::to_string(number));
        const Space* carrier = nullptr;
        for (const Space* each : VolumesOnDisk(machine, space.SubDisks[0]->DiskID))
          carrier = each->SpaceVolume->Number == number ? each : carrier;
        const bool mounted = space.MountStrid == volume.Strid;
        AddTogether(
            SpacePlace(space), "SpaceVolume.Strid",
            "strid and number " + prefix + std::to_string(number) + (mounted ? ", mounted so" : ""),
            choice,
            [=](Computer& changed) {
              Space& at = SpaceAt(changed, g, s);
              Volume& renamed = OwnVolume(at);
              renamed.Strid = other;
              renamed.Number = number;
              if (mounted)
                at.MountStrid = other;
            },
            {{"Strid", "'" + strid + "'", "'" + Common::Utf16ToUtf8(other) + "'"},
             {"Number", std::to_string(volume.Number), std::to_string(number)},
             {"MountStrid", "'" + strid + "'", "'" + Common::Utf16ToUtf8(other) + "'"}});
        // Another volume's names are refused by the bound of a name, naming either volume.
        if (carrier) {
          Found.back().ImpliedBound = "which no other volume carries";
          const std::vector<std::string> others = SpacePlace(*carrier).Names;
          Found.back().ItemNames.insert(Found.back().ItemNames.end(), others.begin(), others.end());
        }
      }
    }
  }

  static std::vector<const Space*> VolumesOnDisk(const Computer& machine, std::uint32_t disk) {
    std::vector<const Space*> found;
    for (const auto& group : machine.Groups) {
      for (const auto& space : group->Spaces) {
        if (space->SpaceVolume && !space->SubDisks.empty() && space->SubDisks[0]->DiskID == disk)
          found.push_back(space.get());
      }
    }
    return found;
  }

  /// Every entry that stands for the piece: in the machine's list of its disk, and in each
  /// group's copy of that disk that lists pieces.
  static std::vector<std::shared_ptr<SubDisk>*> EntriesOf(Computer& machine, const SubDisk& piece) {
    std::vector<std::shared_ptr<SubDisk>*> entries;
    const auto look = [&](std::vector<std::shared_ptr<Disk>>& disks) {
      for (auto& disk : disks) {
        if (!disk || disk->ID != piece.DiskID)
          continue;
        disk = std::make_shared<Disk>(*disk);
        for (auto& entry : disk->SubDisks) {
          if (entry && entry->Start == piece.Start && entry->Size == piece.Size)
            entries.push_back(&entry);
        }
      }
    };
    look(machine.Disks);
    for (auto& group : machine.Groups)
      look(group->Disks);
    return entries;
  }

  /// The piece of a space, and every entry that stands for it, changed alike.
  static void ChangePiece(Computer& changed, std::size_t g, std::size_t s, std::size_t p,
                          const std::function<void(SubDisk&)>& change) {
    std::shared_ptr<SubDisk>& piece = changed.Groups[g]->Spaces[s]->SubDisks.at(p);
    for (std::shared_ptr<SubDisk>* entry : EntriesOf(changed, *piece)) {
      *entry = std::make_shared<SubDisk>(**entry);
      change(**entry);
    }
    piece = std::make_shared<SubDisk>(*piece);
    change(*piece);
  }

  /// Each piece of a touched space moved on by 1 MiB, and made 1 MiB smaller with its space, each
  /// with its disk's list and the group's copy of its disk alike.
  void PiecesWithTheirLists() {
    const Computer& machine = *Answered.Target;
    for (std::size_t g = 0; g < machine.Groups.size(); ++g) {
      const auto& spaces = machine.Groups[g]->Spaces;
      for (std::size_t s = 0; s < spaces.size(); ++s) {
        const Space& space = *spaces[s];
        if (!Touches(space))
          continue;
        for (std::size_t p = 0; p < space.SubDisks.size(); ++p) {
          const SubDisk piece = *space.SubDisks[p];
          const std::string field = "SubDisks." + std::to_string(p);
          AddTogether(SpacePlace(space), field + ".Start",
                      "moved on by 1 MiB, with its disk's list", false,
                      [=](Computer& changed) {
                        ChangePiece(changed, g, s, p, [](SubDisk& moved) { moved.Start += MiB; });
                      },
                      {{"Start", std::to_string(piece.Start), std::to_string(piece.Start + MiB)}});
          Found.back().ImpliedBound = "inside its disk and over no other space";
          if (piece.Size <= MiB)
            continue;
          const auto blocks = [&](std::uint64_t size) -> std::uint64_t {
            const auto& volume = space.SpaceVolume;
            const auto& system = volume ? volume->VolumeFileSystem : nullptr;
            return system && system->BlockSize ? size / system->BlockSize : 0;
          };
          AddTogether(SpacePlace(space), field + ".Size",
                      "1 MiB smaller, with its space and its disk's list", false,
                      [=](Computer& changed) {
                        ChangePiece(changed, g, s, p, [](SubDisk& cut) { cut.Size -= MiB; });
                        SpaceAt(changed, g, s).Size -= MiB;
                      },
                      {{"Size", std::to_string(piece.Size), std::to_string(piece.Size - MiB)},
                       {"Size", std::to_string(space.Size), std::to_string(space.Size - MiB)},
                       // Its free bytes and blocks then no more than its size.
                       {"FreeSpace", std::to_string(std::min(space.FreeSpace, space.Size - MiB)),
                        std::to_string(space.FreeSpace)},
                       {"BlockCount", std::to_string(blocks(piece.Size - MiB)),
                        std::to_string(blocks(space.Size))}});
        }
      }
    }
  }

  /// Of each touched volume: 1 MiB more of it in use, counted alike by its space and its file
  /// system; and the bounds that tie its counts broken: more bytes free than its size, more blocks
  /// free than it has, a file system larger than its space.
  void SizesAndFreeBytes() {
    for (const auto& [g, s] : TouchedVolumes(true)) {
      const Space& space = *Answered.Target->Groups[g]->Spaces[s];
      const FileSystem& system = *space.SpaceVolume->VolumeFileSystem;
      const std::uint64_t block = system.BlockSize;
      const std::uint64_t blocks = MiB / block;
      const Place place = SpacePlace(space);
      const auto told = [](std::uint64_t value) { return std::to_string(value); };
      if (space.FreeSpace >= MiB && system.FreeBlockCount >= blocks)
        AddTogether(place, "FreeSpace", "1 MiB more in use, in its file system's count too",
                    LaysFileSystem(space),
                    [=](Computer& changed) {
                      Space& at = SpaceAt(changed, g, s);
                      at.FreeSpace -= MiB;
                      OwnFileSystem(at).FreeBlockCount -= blocks;
                    },
                    {{"FreeSpace", told(space.FreeSpace), told(space.FreeSpace - MiB)},
                     {"FreeBlockCount", told(system.FreeBlockCount),
                      told(system.FreeBlockCount - blocks)}});
      if (LaysFileSystem(space))
        Found.back().ImpliedBound = "no more than";
      AddTogether(
          place, "FreeSpace", "1 MiB more free than its size, in both counts", false,
          [=](Computer& changed) {
            Space& at = SpaceAt(changed, g, s);
            at.FreeSpace = at.Size + MiB;
            FileSystem& laid = OwnFileSystem(at);
            laid.FreeBlockCount = laid.BlockCount + blocks;
          },
          {{"FreeSpace", told(space.FreeSpace), told(space.Size + MiB)},
           {"FreeBlockCount", told(system.FreeBlockCount), told(system.BlockCount + blocks)}});
      if (LaysFileSystem(space))
        Found.back().ImpliedBound = "no more than";
      AddTogether(place, "SpaceVolume.VolumeFileSystem.FreeBlockCount",
                  "one block more free than it has", false,
                  [=](Computer& changed) {
                    FileSystem& laid = OwnFileSystem(SpaceAt(changed, g, s));
                    laid.FreeBlockCount = laid.BlockCount + 1;
                  },
                  {{"FreeBlockCount", told(system.FreeBlockCount), told(system.BlockCount + 1)}});
      if (LaysFileSystem(space))
        Found.back().ImpliedBound = "no more than";
      AddTogether(place, "SpaceVolume.VolumeFileSystem.Size",
                  "a file system twice its space, its blocks counted so", false,
                  [=](Computer& changed) {
                    FileSystem& laid = OwnFileSystem(SpaceAt(changed, g, s));
                    laid.Size = space.Size * 2;
                    laid.BlockCount = laid.Size / block;
                  },
                  {{"Size", told(system.Size), told(space.Size * 2)},
                   {"BlockCount", told(system.BlockCount), told(space.Size * 2 / block)}});
    }
  }

  /// Each volume that the change made or answered as its result laid again on its disk: at each
  /// end of each stretch of free room where it fits, and 1 MiB smaller and larger where it
  /// starts; its counts following its size with its used bytes kept, and the free room of its
  /// disk what remains, listed consistently in its group, its disk's list and the group's copy.
  void Relaid() {
    const Computer& machine = *Answered.Target;
    for (std::size_t g = 0; g < machine.Groups.size(); ++g) {
      const DiskGroup& group = *machine.Groups[g];
      if (group.Disks.size() > 1)
        continue;
      for (std::size_t s = 0; s < group.Spaces.size(); ++s) {
        const Space& space = *group.Spaces[s];
        const bool result = Known.Result && Known.Result == space.ID;
        if (!space.SpaceVolume || space.SubDisks.size() != 1 ||
            (!Known.Made.contains(space.ID) && !result))
          continue;
        const SubDisk piece = *space.SubDisks[0];
        Room room = FreeRoomOf(group, piece.DiskID);
        room.emplace_back(piece.Start, piece.Start + piece.Size);
        room = Merged(room);
        const auto own = *std::ranges::find_if(room, [&](const auto& stretch) {
          return stretch.first <= piece.Start && piece.Start < stretch.second;
        });
        // A copy laid past another changes their order, which the listings try.
        const bool copied = Known.Kind == ChangeKind::Copy;
        std::set<std::pair<std::uint64_t, std::uint64_t>> places;
        for (const auto& stretch : room) {
          if (stretch.second - stretch.first < piece.Size || (copied && stretch != own))
            continue;
          places.emplace(stretch.first, piece.Size);
          places.emplace(stretch.second - piece.Size, piece.Size);
        }
        places.emplace(piece.Start, piece.Size - MiB);
        places.emplace(piece.Start, piece.Size + MiB);
        // Off a sector of its disk, by a byte, by half a sector and by a sector less a byte:
        // starting so much later, and so much smaller; and starting so much later alone, of its
        // size, so that only the sector of its start is wrong.
        const std::uint32_t sector = SectorOf(piece.DiskID);
        for (const std::uint64_t off : OffSectors(sector)) {
          places.emplace(piece.Start + off, piece.Size - off);
          places.emplace(piece.Start, piece.Size - off);
          places.emplace(piece.Start + off, piece.Size);
        }
        // A volume made from a source holds the bytes that it uses, and not a byte less.
        const std::uint64_t used = space.Size - std::min(space.FreeSpace, space.Size);
        if (Known.Made.contains(space.ID) && used > 0 && used <= piece.Size) {
          places.emplace(piece.Start, used);
          places.emplace(piece.Start, used - 1);
        }
        places.erase({piece.Start, piece.Size});
        for (const auto& [start, size] : places) {
          const bool fits = std::ranges::any_of(room, [&](const auto& stretch) {
            return stretch.first <= start && start + size <= stretch.second;
          });
          if (!fits || size == 0)
            continue;
          const bool moved = start != piece.Start;
          const std::uint64_t by = size < piece.Size ? piece.Size - size : size - piece.Size;
          const std::string how =
              moved ? "laid again at byte " + std::to_string(start) + ", the free room with it"
                    : (by == MiB ? std::string("1 MiB")
                       : by == 1 ? std::string("1 byte")
                                 : std::to_string(by) + " bytes") +
                          (size < piece.Size ? " smaller" : " larger") +
                          ", its counts and the free room with it";
          AddTogether(SpacePlace(space), moved ? "SubDisks.0.Start" : "SubDisks.0.Size", how,
                      RelaidIsChoice(space, start, size, own),
                      [=, unused = Unused()](Computer& changed) {
                        LayAgain(changed, g, s, start, size, unused);
                      },
                      {{moved ? "Start" : "Size", std::to_string(moved ? piece.Start : piece.Size),
                        std::to_string(moved ? start : size)},
                       {"Size", std::to_string(space.Size), std::to_string(size)},
                       {"FreeSpace", std::to_string(space.FreeSpace), ""},
                       // Its free blocks, which follow its size, then more than it has.
                       {"FreeBlockCount", "", ""}});
          // A volume made outside the room that the change gives it is refused by that bound, and
          // one off the sectors of its disk by theirs.
          if (Known.Made.contains(space.ID))
            Found.back().ImpliedBound = Known.Kind == ChangeKind::AutomapVolumes
                                            ? "outside the free room of the target"
                                            : "asked, which lies at bytes";
          if (Known.Made.contains(space.ID) && (start % sector != 0 || size % sector != 0))
            Found.back().ImpliedBound = "of its disk, a multiple of " + std::to_string(sector);
        }
      }
    }
  }

  /// Whether laying the volume of the space at `start`, of `size` bytes, is the service's choice.
  /// `own` is the stretch of the disk's room, free or its own, where it lies in the answer.
  bool RelaidIsChoice(const Space& space, std::uint64_t start, std::uint64_t size,
                      const std::pair<std::uint64_t, std::uint64_t>& own) const {
    if (!Known.Made.contains(space.ID))
      return false;
    const SubDisk& piece = *space.SubDisks[0];
    const auto within = [&](const std::pair<std::uint64_t, std::uint64_t>& room) {
      return room.first <= start && start + size <= room.second;
    };
    const auto asked = Known.RoomAsked.find(space.ID);
    const bool inside = asked != Known.RoomAsked.end() && within(asked->second);
    const bool moved = start != piece.Start;
    const bool resized = size != piece.Size;
    // Whether the start and the size are the service's, the kind's lists say; the room that bounds
    // them, the generator measures itself.
    const RequestAsked request = AskedOf(Known);
    const auto leaves = [&](std::string_view field) {
      return Docs().Leaves(KindOfVolumeMade(Known.Kind), field, request) ||
             (Known.Kind == ChangeKind::AutomapVolumes &&
              Docs().Leaves(Documented::VolumeMapping, field, request));
    };
    // Where the disk tells its sector size, the service lays pieces on whole sectors.
    const std::uint32_t sector = SectorOf(piece.DiskID);
    const bool onSectors = sector == 0 || (start % sector == 0 && size % sector == 0);
    const bool open =
        onSectors && (!moved || leaves("SubDisks.Start")) && (!resized || leaves("Size"));
    switch (Known.Kind) {
      case ChangeKind::Create:
      case ChangeKind::Put:
        return inside && open;
      case ChangeKind::AutomapVolumes: {
        // Inside any stretch of the free room sent, at most of its source's size, and no less
        // than the bytes that its source uses, which the volume made keeps.
        const auto sent = Known.SentFree.find(piece.DiskID);
        return open && sent != Known.SentFree.end() && std::ranges::any_of(sent->second, within) &&
               size <= piece.Size && size >= space.Size - std::min(space.FreeSpace, space.Size);
      }
      case ChangeKind::Copy:
        // Where each copy starts, in their order, and where the request allows, its size, no
        // less than the bytes that it uses.
        return open &&
               (moved ? within(own) : size >= space.Size - std::min(space.FreeSpace, space.Size));
      default:
        return false;
    }
  }

  using Room = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

  static Room Merged(Room room) {
    std::ranges::sort(room);
    Room merged;
    for (const auto& stretch : room) {
      if (!merged.empty() && stretch.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, stretch.second);
      else
        merged.push_back(stretch);
    }
    return merged;
  }

  static Room FreeRoomOf(const DiskGroup& group, std::uint32_t disk) {
    Room room;
    for (const auto& space : group.Spaces) {
      if (!space->SpaceVolume && space->SubDisks.size() == 1 && space->SubDisks[0]->DiskID == disk)
        room.emplace_back(space->SubDisks[0]->Start,
                          space->SubDisks[0]->Start + space->SubDisks[0]->Size);
    }
    return room;
  }

  /// The volume of the space laid at `start`, of `size` bytes, its counts following its size with
  /// its used bytes kept, and its disk's free room laid anew around it: the free spaces of its
  /// group on that disk keep their numbers in order, and a stretch more takes `unused`.
  static void LayAgain(Computer& changed, std::size_t g, std::size_t s, std::uint64_t start,
                       std::uint64_t size, std::uint32_t unused) {
    DiskGroup& group = *(changed.Groups[g] = std::make_shared<DiskGroup>(*changed.Groups[g]));
    Space& space = *group.Spaces[s];
    const SubDisk piece = *space.SubDisks[0];
    const std::uint32_t disk = piece.DiskID;
    Room room = FreeRoomOf(group, disk);
    room.emplace_back(piece.Start, piece.Start + piece.Size);
    room = Merged(room);
    Room left;
    for (const auto& [from, to] : room) {
      if (from < start)
        left.emplace_back(from, std::min(to, start));
      if (to > start + size)
        left.emplace_back(std::max(from, start + size), to);
    }
    // The volume, its counts following its size.
    const std::int64_t grown =
        static_cast<std::int64_t>(size) - static_cast<std::int64_t>(piece.Size);
    space.Size = size;
    space.FreeSpace = static_cast<std::uint64_t>(
        std::max<std::int64_t>(0, static_cast<std::int64_t>(space.FreeSpace) + grown));
    if (space.SpaceVolume && space.SpaceVolume->VolumeFileSystem &&
        space.SpaceVolume->VolumeFileSystem->BlockSize) {
      FileSystem& system = OwnFileSystem(space);
      const auto blocks = grown / static_cast<std::int64_t>(system.BlockSize);
      system.Size = static_cast<std::uint64_t>(static_cast<std::int64_t>(system.Size) + grown);
      system.BlockCount = system.Size / system.BlockSize;
      system.FreeBlockCount = static_cast<std::uint64_t>(
          std::max<std::int64_t>(0, static_cast<std::int64_t>(system.FreeBlockCount) + blocks));
    }
    // The free spaces of the disk, made anew in the order of their room.
    std::vector<std::shared_ptr<Space>> frees;
    std::erase_if(group.Spaces, [&](const std::shared_ptr<Space>& each) {
      const bool free =
          !each->SpaceVolume && each->SubDisks.size() == 1 && each->SubDisks[0]->DiskID == disk;
      if (free)
        frees.push_back(each);
      return free;
    });
    std::ranges::sort(frees, {}, [](const auto& each) { return each->SubDisks[0]->Start; });
    // The disk's lists of pieces: the machine's, and each group's copy that lists any.
    std::vector<Disk*> listing;
    const auto lists = [&](std::vector<std::shared_ptr<Disk>>& disks, bool always) {
      for (auto& each : disks) {
        if (!each || each->ID != disk || (!always && each->SubDisks.empty()))
          continue;
        each = std::make_shared<Disk>(*each);
        listing.push_back(each.get());
        std::erase_if(each->SubDisks, [&](const std::shared_ptr<SubDisk>& entry) {
          return !entry || (entry->Start == piece.Start && entry->Size == piece.Size) ||
                 std::ranges::any_of(frees, [&](const auto& free) {
                   return entry->Start == free->SubDisks[0]->Start &&
                          entry->Size == free->SubDisks[0]->Size;
                 });
        });
      }
    };
    lists(changed.Disks, true);
    for (auto& other : changed.Groups) {
      if (other.get() != &group)
        other = std::make_shared<DiskGroup>(*other);
      lists(other->Disks, false);
    }
    space.SubDisks = {std::make_shared<SubDisk>(SubDisk{disk, start, size})};
    std::vector<std::shared_ptr<SubDisk>> added{space.SubDisks[0]};
    for (std::size_t i = 0; i < left.size(); ++i) {
      auto free = std::make_shared<Space>(i < frees.size() ? *frees[i] : *frees.back());
      if (i >= frees.size())
        free->ID = unused + static_cast<std::uint32_t>(i - frees.size());
      const std::uint64_t length = left[i].second - left[i].first;
      if (free->FreeSpace == free->Size)
        free->FreeSpace = length;
      free->Size = length;
      free->SubDisks = {std::make_shared<SubDisk>(SubDisk{disk, left[i].first, length})};
      added.push_back(free->SubDisks[0]);
      group.Spaces.push_back(std::move(free));
    }
    const auto startOf = [](const std::shared_ptr<Space>& each) {
      return each->SubDisks.empty() ? 0 : each->SubDisks[0]->Start;
    };
    std::ranges::stable_sort(group.Spaces, {}, startOf);
    for (Disk* each : listing) {
      for (const auto& entry : added)
        each->SubDisks.push_back(std::make_shared<SubDisk>(*entry));
      std::ranges::stable_sort(each->SubDisks, {}, [](const auto& entry) { return entry->Start; });
    }
  }

  const View& Answered;
  /// What the perturbations are made from, once each is asked for.
  const std::shared_ptr<const View> Whole;
  const std::shared_ptr<const Unit> Root;
  const Facts Known;
  /// The number of each space and group of the answer as the view sent numbers the same item.
  const std::map<std::uint32_t, std::uint32_t> TargetAsSent;
  const std::map<std::uint32_t, std::uint32_t> SourceAsSent;
  std::map<std::string, std::map<std::string, Unit>> Seen;
  std::map<std::string, std::size_t> Counted;
  std::map<std::string, std::size_t> Holding;
  std::vector<Perturbation> Found;
};

}  // namespace

ChangeKind KindOfLine(std::string_view line) {
  const std::vector<std::string> words = Words(line);
  const std::string first = words.empty() ? std::string() : words[0];
  if (first == "CopyDisk")
    return words.size() > 3 && words[3] == "mbr" ? ChangeKind::CopyMbr : ChangeKind::Copy;
  if (first == "Delete")
    return ChangeKind::Delete;
  if (first == "ConvertDisk")
    return ChangeKind::Convert;
  if (first == "SetSource")
    return ChangeKind::Source;
  if (first == "AutomapDisks")
    return ChangeKind::AutomapDisks;
  if (first == "AutomapVolumes")
    return ChangeKind::AutomapVolumes;
  if (first == "Apply") {
    const bool creates = std::ranges::count(words, std::string("code=1")) > 0;
    const bool revises = std::ranges::count(words, std::string("code=2")) > 0;
    return creates ? ChangeKind::Create : revises ? ChangeKind::Revise : ChangeKind::Put;
  }
  return ChangeKind::Setting;
}

std::string Perturbation::Describe() const {
  return Item + ", " + Field + ": " + Change;
}

std::vector<Perturbation> Perturb(const View& sent, const View& answered, ChangeKind kind,
                                  bool mayResize,
                                  const DiskManagement::RestoreBackupOptions& recovery,
                                  NtSignatureMode signature) {
  return Perturber(sent, answered, kind, mayResize, recovery, signature).Run();
}

}  // namespace Fake
