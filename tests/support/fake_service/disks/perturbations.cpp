#include "tests/support/fake_service/disks/perturbations.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "base/common/text_conversion.h"
#include "data/por/masked_copy.h"
#include "data/schema/unit_conversion.h"
#include "data/strings/obscurer.h"
#include "domains/disk_new_view/space_names.h"

namespace Fake {

using namespace DiskManagement;
using Por::Unit;
using Path = std::vector<std::string>;

namespace {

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

Facts FactsOf(const View& sent, const View& answered, ChangeKind kind) {
  Facts facts{.Kind = kind};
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
    if (kind == ChangeKind::Delete && sent.Target)
      facts.Disks.insert(DiskOfSpace(*sent.Target, number(1)));
    const auto result = std::ranges::find_if(
        words, [](const std::string& word) { return word.starts_with("result="); });
    if (result != words.end() && answered.Target)
      facts.Disks.insert(DiskOfSpace(*answered.Target, *NumbersIn(*result).begin()));
    // A mapping of volumes lays each into the disk of the space that its arrow names.
    for (const std::string& word : words) {
      const std::size_t arrow = word.find("->");
      const std::set<std::uint64_t> to =
          arrow == word.npos ? std::set<std::uint64_t>() : NumbersIn(word.substr(arrow));
      if (kind == ChangeKind::AutomapVolumes && !to.empty() && answered.Target)
        facts.Disks.insert(DiskOfSpace(*answered.Target, static_cast<std::uint32_t>(*to.begin())));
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
  for (const auto& system : answered.Target->OperatingSystems) {
    if (system->SpaceID)
      facts.Named.insert(*system->SpaceID);
    if (system->BootSpaceID)
      facts.Named.insert(*system->BootSpaceID);
  }
  return facts;
}

bool MakesVolumes(ChangeKind kind) {
  return kind == ChangeKind::Create || kind == ChangeKind::Copy || kind == ChangeKind::Put ||
         kind == ChangeKind::AutomapDisks || kind == ChangeKind::AutomapVolumes;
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
  Perturber(const View& sent, const View& answered, ChangeKind kind)
    : Answered(answered),
      Whole(std::make_shared<const View>(answered)),
      Root(std::make_shared<const Unit>(Por::Serialization::SerializeToUnit(answered))),
      Known(FactsOf(sent, answered, kind)),
      TargetAsSent(NumbersAsSent(sent.Target.get(), answered.Target.get())),
      SourceAsSent(NumbersAsSent(sent.Source.get(), answered.Source.get())) {}

  std::vector<Perturbation> Run() {
    Gather(*Root, {});
    Walk(*Root, {});
    if (Answered.Target) {
      Pieces();
      Listings();
      Splits();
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
    }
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

  bool FieldIsChoice(const Path& path, const Place& place, const std::optional<Unit>& value) const {
    // A copy signs the target disk as its signature mode has it, in the machine's list and in
    // its group's alike: the one changed without the other is no answer of a disk.
    // The source is the backup's as the service reads it, which the client cannot compute: only
    // a layout that cannot exist is held there, a disk's identity, where its pieces lie, and the
    // numbers that tie its items together.
    if (Known.Kind == ChangeKind::Source && path.size() == 1 && path[0] == "CryptoInformation")
      return true;
    if (place.InSource && Known.Kind == ChangeKind::Source && !place.OfSpace &&
        place.Item.starts_with("the machine"))
      return path.size() > place.FieldFrom;
    if (place.InSource && Known.Kind == ChangeKind::Source && !place.OfSpace) {
      static const std::set<std::string> held = {"ID",       "GroupID", "Size",     "SectorSize",
                                                 "NtNumber", "Strid",   "DiskGuid", "BaseSchema"};
      return path.size() > place.FieldFrom && !held.contains(path.back()) &&
             std::ranges::find(path, "SubDisks") == path.end();
    }
    if (place.InSource && Known.Kind == ChangeKind::Source && !value)
      return path.size() - place.FieldFrom >= 1 && path[place.FieldFrom] == "SpaceVolume";
    if (!place.OfSpace || !value)
      return false;
    const std::string field = Joined(path, place.FieldFrom);
    const std::uint32_t id = place.OfSpace->ID;
    if (field == "ID") {
      const std::uint32_t* now = value->AsIf<std::uint32_t>();
      const auto& numbers = place.InSource ? Known.SourceNumbers : Known.Numbers;
      return now && *now != 0 && !numbers.contains(*now) && !Known.Named.contains(id);
    }
    // A volume of the source is the backup's, as it holds it; but where it lies ties it to its
    // disk and its group, and a space of one piece is as large as it.
    if (place.InSource)
      return Known.Kind == ChangeKind::Source && field != "GroupID" &&
             (field != "Size" || place.OfSpace->SubDisks.size() != 1) &&
             !field.starts_with("SubDisks");
    // A volume created is numbered on its disk by the service, which also says, where the
    // request leaves it open, whether it is primary, and names its file system for people.
    if (Known.Kind == ChangeKind::Create && Known.Made.contains(id) &&
        (field == "SpaceVolume.IsPrimary" || field == "SpaceVolume.TypeShort" ||
         field == "SpaceVolume.VolumeFileSystem.FSTypeHuman"))
      return true;
    // A volume made anew: how many of its bytes and blocks are free, up to its size, its
    // number, and its file system's names for people.
    if ((Known.Kind == ChangeKind::Put || Known.Kind == ChangeKind::AutomapVolumes ||
         Known.Kind == ChangeKind::Create) &&
        Known.Made.contains(id)) {
      const std::uint64_t* now = value->AsIf<std::uint64_t>();
      const auto& system =
          place.OfSpace->SpaceVolume ? place.OfSpace->SpaceVolume->VolumeFileSystem : nullptr;
      if (field == "FreeSpace")
        return now && *now <= place.OfSpace->Size;
      if (field == "SpaceVolume.SectorSize")
        return value->AsIf<std::uint32_t>() && *value->AsIf<std::uint32_t>() == 0;
      if (field == "SpaceVolume.VolumeFileSystem.FreeBlockCount")
        return now && system && *now <= system->BlockCount;
      // Its number, not 0 and carried by no other volume of its disk.
      if (field == "SpaceVolume.Number")
        return value->AsIf<std::uint32_t>() && *value->AsIf<std::uint32_t>() != 0 &&
               !NumberedOnItsDisk(*place.OfSpace, *value->AsIf<std::uint32_t>());
    }
    if (path.size() - place.FieldFrom > 2)
      return false;
    if (!MakesVolumes(Known.Kind) || !Known.Made.contains(id))
      return false;
    // Where a volume made is mounted and which device stands for it are the service's to name.
    if (field == "MountStrid" || field == "SpaceVolume.DevicePath" ||
        field == "SpaceVolume.DeviceName")
      return true;
    if (field != "SpaceVolume.Strid" && field != "SpaceVolume.VolumeGuid")
      return false;
    // Carried by no other volume.
    for (const auto& group : Answered.Target->Groups) {
      for (const auto& space : group->Spaces) {
        const auto& volume = space->SpaceVolume;
        if (!volume || space->ID == id)
          continue;
        if (field == "SpaceVolume.Strid" && Unit(volume->Strid) == *value)
          return false;
        if (field == "SpaceVolume.VolumeGuid" && Unit(volume->VolumeGuid) == *value)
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
    for (const auto& group : Answered.Target->Groups) {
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

  /// Moves the piece, and the entry of the disk's list that stands for it, to another disk or
  /// start.
  static void MovePiece(Computer& machine, std::size_t group, std::size_t space, std::size_t piece,
                        std::uint32_t disk, std::uint64_t start) {
    SubDisk& moved = *SpaceAt(machine, group, space).SubDisks.at(piece);
    if (std::shared_ptr<SubDisk>* entry = MirrorOf(machine, moved)) {
      const SubDisk kept = **entry;
      for (auto& each : machine.Disks) {
        if (each->ID == kept.DiskID)
          std::erase(each->SubDisks, *entry);
      }
      for (auto& each : machine.Disks) {
        if (each->ID == disk)
          each->SubDisks.push_back(std::make_shared<SubDisk>(SubDisk{disk, start, kept.Size}));
      }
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
            // Where a volume that the change made starts is the service's, inside the bound.
            if ((PlacesVolumes(Known.Kind) || Known.Kind == ChangeKind::Create ||
                 Known.Kind == ChangeKind::Put) &&
                place.OfSpace && Known.Made.contains(place.OfSpace->ID))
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
      // free space asked, where the context asks no offset, as these do not.)
      const bool placed = (PlacesVolumes(Known.Kind) || Known.Kind == ChangeKind::Create ||
                           Known.Kind == ChangeKind::Put) &&
                          Known.Made.contains(space.ID);
      for (const bool listed : {false, true}) {
        AddShaped(Perturbation::Shape::Piece, place, "SubDisks." + std::to_string(p) + ".Start",
                  std::string("moved on by 1 MiB into the free space behind it, the room left ") +
                      (listed ? "listed as a free space of its own" : "listed by none"),
                  placed && listed, [=, unused = Unused()](Computer& changed) {
                    if (listed) {
                      auto gap = std::make_shared<Space>(SpaceAt(changed, g, f));
                      gap->ID = unused;
                      gap->Size = MiB;
                      gap->SubDisks = {
                          std::make_shared<SubDisk>(SubDisk{piece.DiskID, piece.Start, MiB})};
                      for (auto& disk : changed.Disks) {
                        if (disk->ID == piece.DiskID)
                          disk->SubDisks.push_back(std::make_shared<SubDisk>(*gap->SubDisks[0]));
                      }
                      auto& list = changed.Groups[g]->Spaces;
                      list.insert(list.begin() + static_cast<std::ptrdiff_t>(s), std::move(gap));
                    }
                    const std::size_t at = listed && f >= s ? f + 1 : f;
                    const std::size_t volume = listed ? s + 1 : s;
                    Space& shrunk = SpaceAt(changed, g, at);
                    SubDisk& room = *shrunk.SubDisks[0];
                    if (std::shared_ptr<SubDisk>* entry = MirrorOf(changed, room)) {
                      *entry = std::make_shared<SubDisk>(**entry);
                      (*entry)->Start += MiB;
                      (*entry)->Size -= MiB;
                    }
                    room.Start += MiB;
                    room.Size -= MiB;
                    shrunk.Size -= MiB;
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
          Valued(s, at);
        }
      }
    }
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
        // How the free room of a disk that the change lays out is split is the service's.
        const bool choice =
            SplitsFreeRoom(Known.Kind) && Known.Disks.contains(space.SubDisks[0]->DiskID);
        AddShaped(Perturbation::Shape::Split, SpacePlace(space), "SubDisks.0.Size",
                  "split in two, the second as space " + std::to_string(unused), choice,
                  [=](Computer& changed) {
                    Space& first = SpaceAt(changed, g, s);
                    SubDisk& room = *first.SubDisks[0];
                    const std::uint64_t half = room.Size / 2 / MiB * MiB;
                    auto second = std::make_shared<Space>(first);
                    second->ID = unused;
                    second->SubDisks = {std::make_shared<SubDisk>(
                        SubDisk{room.DiskID, room.Start + half, room.Size - half})};
                    second->Size = room.Size - half;
                    if (std::shared_ptr<SubDisk>* entry = MirrorOf(changed, room)) {
                      *entry = std::make_shared<SubDisk>(**entry);
                      (*entry)->Size = half;
                      for (auto& disk : changed.Disks) {
                        if (disk->ID == room.DiskID)
                          disk->SubDisks.push_back(std::make_shared<SubDisk>(*second->SubDisks[0]));
                      }
                    }
                    room.Size = half;
                    first.Size = half;
                    auto& list = changed.Groups[g]->Spaces;
                    list.insert(list.begin() + static_cast<std::ptrdiff_t>(s) + 1,
                                std::move(second));
                  });
        Valued(space.SubDisks[0]->Size, space.SubDisks[0]->Size / 2 / MiB * MiB);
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

std::vector<Perturbation> Perturb(const View& sent, const View& answered, ChangeKind kind) {
  return Perturber(sent, answered, kind).Run();
}

}  // namespace Fake
