#include "domains/disk_new_view/service_choices.h"

#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/fake_service/disks/documented_choices.h"

// The choices that each kind of change declares, held to those that docs/wire.md lists, both
// ways: the column "The service's choices" of its table of kinds, and the cells of its table of
// the fields of a volume laid that give a field to the service; and each with the bound and the
// condition that the docs give it, as the perturbation table reads them (documented_choices.h).

namespace DiskManagement::Detail {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr std::string_view KindsHeader =
    "| Change | The view answered is the view sent, but | The service's choices |";
constexpr std::string_view WaysHeader =
    "| Field | Revision | Creation | Put into a free space | Put onto a volume | Copy |";
/// The kind whose volumes each column of the table of fields lays.
const std::vector<std::string_view> KindOfColumn = {"`Apply`, a revision", "`Apply`, a creation",
                                                    "`Apply`, a put into a free space",
                                                    "`Apply`, a put onto a volume", "`CopyDisk`"};
/// The paragraph that says what every kind leaves to the service besides its own choices.
constexpr std::string_view EveryKind = "*Each kind.* Besides, every kind may";
constexpr std::string_view FreeRoomSplit = "how the free room is split";
constexpr std::string_view ServiceChooses = "the service's";

std::string WireDocs() {
  std::ifstream file(HALVANE_WIRE_DOCS);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The names in backticks, each once.
std::set<std::string> Backticked(std::string_view cell) {
  const std::vector<std::string> names = Fake::Backticked(cell);
  return {names.begin(), names.end()};
}

/// How the table of kinds names a choice: its field in backticks, or the phrase of the layout.
std::string DocsName(Chosen field) {
  if (ItemOf(field) == Item::Layout)
    return std::string(FreeRoomSplit);
  const std::string_view path = PathOf(field);
  return std::string(path.substr(path.rfind('.') + 1));
}

/// The row of the table of fields that holds the choice: a file system's fields under "its"; none
/// for the layout.
std::string RowOf(Chosen field) {
  if (ItemOf(field) == Item::Layout)
    return {};
  std::string_view path = PathOf(field);
  constexpr std::string_view system = "SpaceVolume.VolumeFileSystem.";
  constexpr std::string_view volume = "SpaceVolume.";
  if (path.starts_with(system))
    return "its " + std::string(path.substr(system.size()));
  if (path.starts_with(volume))
    path.remove_prefix(volume.size());
  return std::string(path.substr(0, path.find('.')));
}

/// The fields that the kind leaves open, by `name` (DocsName or RowOf).
template <typename Name>
std::set<std::string> Declared(const KindChoices& kind, Name name) {
  std::set<std::string> fields;
  for (const auto& list : kind.Lists) {
    for (const Choice& choice : list) {
      if (!kind.Asked || Leaves(std::span(&choice, 1), choice.Field, *kind.Asked))
        fields.insert(name(choice.Field));
    }
  }
  return fields;
}

const KindChoices* KindNamed(const std::vector<KindChoices>& kinds, std::string_view name) {
  for (const KindChoices& kind : kinds) {
    if (kind.Kind == name)
      return &kind;
  }
  return nullptr;
}

/// Where the table of kinds and the choices declared differ, each said naming kind and field.
std::vector<std::string> KindsTableMismatches(const std::string& docs,
                                              const std::vector<KindChoices>& kinds) {
  std::vector<std::string> found;
  std::set<std::string> listed;
  const auto rows = Fake::TableRows(docs, KindsHeader);
  if (rows.empty())
    found.push_back("no table of kinds");
  for (const auto& row : rows) {
    if (row.size() != 3) {
      found.push_back("a row of " + std::to_string(row.size()) + " cells: " + row.front());
      continue;
    }
    // The kind is named before what says when it is one.
    const std::string name = row[0].substr(0, row[0].find(" ("));
    listed.insert(name);
    const KindChoices* kind = KindNamed(kinds, name);
    if (!kind) {
      found.push_back(name + ": no kind declares its choices");
      continue;
    }
    std::set<std::string> docs = Backticked(row[2]);
    if (row[2].find(FreeRoomSplit) != std::string::npos)
      docs.insert(std::string(FreeRoomSplit));
    const std::set<std::string> declared = Declared(*kind, DocsName);
    for (const std::string& field : docs) {
      if (!declared.contains(field))
        found.push_back(name + ": the docs leave `" + field +
                        "` to the service; the kind does not");
    }
    for (const std::string& field : declared) {
      if (!docs.contains(field))
        found.push_back(name + ": the kind leaves `" + field + "` to the service; the docs do not");
    }
  }
  for (const KindChoices& kind : kinds) {
    if (!listed.contains(std::string(kind.Kind)))
      found.push_back(std::string(kind.Kind) + ": not in the docs' table of kinds");
  }
  return found;
}

/// Where the table of the fields of a volume laid and the choices declared differ.
std::vector<std::string> WaysTableMismatches(const std::string& docs,
                                             const std::vector<KindChoices>& kinds) {
  std::vector<std::string> found;
  const auto rows = Fake::TableRows(docs, WaysHeader);
  if (rows.empty())
    found.push_back("no table of the fields of a volume laid");
  std::set<std::string> keys;
  for (const auto& row : rows) {
    for (const std::string& name : Backticked(row.front()))
      keys.insert(row.front().starts_with("its ") ? "its " + name : name);
  }
  for (std::size_t column = 0; column < KindOfColumn.size(); ++column) {
    const KindChoices* kind = KindNamed(kinds, KindOfColumn[column]);
    if (!kind) {
      found.push_back(std::string(KindOfColumn[column]) + ": no kind declares its choices");
      continue;
    }
    const std::set<std::string> declared = Declared(*kind, RowOf);
    for (const auto& row : rows) {
      if (row.size() != KindOfColumn.size() + 1) {
        found.push_back("a row of " + std::to_string(row.size()) + " cells: " + row.front());
        break;
      }
      // "the same" is the cell before it; "as a creation" the creation's.
      std::size_t at = column + 1;
      while (at > 1 && (row[at] == "the same" || row[at] == "as a creation"))
        at = row[at] == "the same" ? at - 1 : 2;
      const bool chosen = row[at].find(ServiceChooses) != std::string::npos;
      for (const std::string& name : Backticked(row.front())) {
        const std::string key = row.front().starts_with("its ") ? "its " + name : name;
        if (chosen && !declared.contains(key))
          found.push_back(std::string(kind->Kind) + ": the docs give `" + key +
                          "` to the service; the kind does not");
        if (!chosen && declared.contains(key))
          found.push_back(std::string(kind->Kind) + ": the kind leaves `" + key +
                          "` to the service; the docs give it no choice");
      }
    }
  }
  return found;
}

/// The fields that the docs leave to the service at every change (those in backticks in the
/// paragraph before the table of kinds), and those that the choices of every change declare.
std::vector<std::string> EveryChangeMismatches(const std::string& docs,
                                               std::span<const Choice> declared) {
  std::vector<std::string> found;
  const auto at = docs.find(EveryKind);
  if (at == std::string::npos)
    return {"no paragraph of what every kind leaves to the service"};
  const std::set<std::string> named = Backticked(docs.substr(at, docs.find(':', at) - at));
  std::set<std::string> fields;
  for (const Choice& choice : declared)
    fields.insert(DocsName(choice.Field));
  for (const std::string& field : named) {
    if (!fields.contains(field))
      found.push_back("every kind: the docs leave `" + field + "` to the service; the data do not");
  }
  for (const std::string& field : fields) {
    if (!named.contains(field))
      found.push_back("every kind: the data leave `" + field + "` to the service; the docs do not");
  }
  return found;
}

TEST(ServiceChoices, AreTheChoicesThatTheDocsListForEachKind) {
  const std::string docs = WireDocs();
  ASSERT_FALSE(docs.empty()) << HALVANE_WIRE_DOCS;
  EXPECT_THAT(KindsTableMismatches(docs, EveryKindsChoices()), IsEmpty());
  EXPECT_THAT(WaysTableMismatches(docs, EveryKindsChoices()), IsEmpty());
  EXPECT_THAT(EveryChangeMismatches(docs, EveryChangeChoices), IsEmpty());
  // A choice of every change that the data drop, or add, is named.
  EXPECT_THAT(EveryChangeMismatches(docs, {}),
              ElementsAre("every kind: the docs leave `ID` to the service; the data do not"));
  constexpr Choice More[] = {{Chosen::ID, Bound::OwnNumber}, {Chosen::Strid, Bound::OwnName}};
  EXPECT_THAT(EveryChangeMismatches(docs, More),
              ElementsAre("every kind: the data leave `Strid` to the service; the docs do not"));
}

Fake::Keeps KeepsOf(Bound bound) {
  using enum Fake::Keeps;
  switch (bound) {
    case Bound::Any:
      return Any;
    case Bound::OwnName:
      return OwnName;
    case Bound::OwnOrEmpty:
      return OwnOrNone;
    case Bound::OwnOnItsDisk:
      return OwnOnItsDisk;
    case Bound::OwnNumber:
      return OwnNumber;
    case Bound::PowerOfTwo:
      return PowerOfTwo;
    case Bound::UpToSize:
      return UpToSize;
    case Bound::FreeBlocks:
      return FreeBlocks;
    case Bound::UpToBlockCount:
      return UpToBlockCount;
    case Bound::DiskSectorOrNone:
      return SectorOrNone;
    case Bound::InsideItsRoom:
      return InsideItsRoom;
    case Bound::NoLessThanUsed:
      return NoLessThanUsed;
    case Bound::AsSentOrAsked:
      return AsSentOrAsked;
    case Bound::AsRead:
      return AsRead;
    case Bound::CoversTheRoom:
      return CoversTheRoom;
    case Bound::ByPlace:
      return ByPlace;
    case Bound::NewSignature:
      return NewSignature;
    case Bound::KeptOrNewSignature:
      return KeptOrNewSignature;
  }
  return Any;
}

Fake::OpenWhen OpenWhenOf(When when) {
  using enum Fake::OpenWhen;
  switch (when) {
    case When::Always:
      return Always;
    case When::FileSystemAsked:
      return FileSystemAsked;
    case When::FileSystemLaid:
      return FileSystemLaid;
    case When::NoFileSystemAsked:
      return NoFileSystemAsked;
    case When::NoOffsetAsked:
      return NoOffsetAsked;
    case When::NoSizeAsked:
      return NoSizeAsked;
    case When::MayResize:
      return MayResize;
    case When::NewSignatureAsked:
      return NewSignatureAsked;
    case When::AnySignatureAsked:
      return AnySignatureAsked;
  }
  return Always;
}

std::set<Fake::OpenField> AsDocumented(const std::vector<std::span<const Choice>>& lists) {
  std::set<Fake::OpenField> fields;
  for (const auto& list : lists) {
    for (const Choice& choice : list)
      fields.insert(
          {std::string(PathOf(choice.Field)), KeepsOf(choice.Within), OpenWhenOf(choice.If)});
  }
  return fields;
}

// The perturbation table tells the service's choices by the docs' words, and the client's data
// keep each with the bound and the condition that those give it: a choice widened in the code, to
// any value or to a request that the docs close it in, fails here and in the table.
TEST(ServiceChoices, KeepTheBoundsAndTheConditionsThatTheDocsGive) {
  const Fake::DocumentedChoices& docs = Fake::WireChoices();
  EXPECT_THAT(docs.Unread, IsEmpty());
  for (const KindChoices& kind : EveryKindsChoices()) {
    SCOPED_TRACE(kind.Kind);
    const auto& read = docs.Of(kind.Kind);
    EXPECT_EQ(AsDocumented(kind.Lists), std::set<Fake::OpenField>(read.begin(), read.end()));
  }
  EXPECT_EQ(AsDocumented({EveryChangeChoices}),
            std::set<Fake::OpenField>(docs.EveryChange.begin(), docs.EveryChange.end()));
}

// What the reader cannot read is named, so that docs written otherwise fail rather than close or
// open a choice unseen.
TEST(ServiceChoices, AreReadOnlyWhereTheDocsStateTheirBound) {
  const std::string docs = WireDocs();
  std::string loosened = docs;
  const std::string guid = "Its `VolumeGuid` is the null GUID, or one";
  ASSERT_NE(loosened.find(guid), std::string::npos);
  loosened.replace(loosened.find(guid), guid.size(), "Its `VolumeGuid` is any GUID, or one");
  EXPECT_THAT(Fake::ReadChoices(loosened).Unread,
              ElementsAre(testing::HasSubstr("SpaceVolume.VolumeGuid: the docs no longer say")));
  // A field given to the service in the table of kinds that the table of fields does not give.
  std::string more = docs;
  const std::string creation = "| its `ID`, `Strid`,";
  const auto at = more.find(creation, more.find("| `Apply`, a creation"));
  ASSERT_NE(at, std::string::npos);
  more.replace(at, creation.size(), "| its `ID`, `Letter`, `Strid`,");
  EXPECT_THAT(Fake::ReadChoices(more).Unread,
              ElementsAre("`Apply`, a creation: `Letter` is the service's, but the table of fields "
                          "does not say so"));
  // A condition read from a cell: a size asked closes the creation's size, and nothing else.
  const Fake::DocumentedChoices read = Fake::ReadChoices(docs);
  const auto& created = read.Of(Fake::Documented::Creation);
  EXPECT_THAT(created, testing::Contains(Fake::OpenField{"Size", Fake::Keeps::InsideItsRoom,
                                                         Fake::OpenWhen::NoSizeAsked}));
  EXPECT_THAT(created,
              testing::Contains(Fake::OpenField{"SubDisks.Start", Fake::Keeps::InsideItsRoom,
                                                Fake::OpenWhen::NoOffsetAsked}));
}

// A choice that only one side has fails the comparison, either way round, naming kind and field.
constexpr Choice Named[] = {{Chosen::Strid, Bound::OwnName}, {Chosen::Number, Bound::OwnOnItsDisk}};
constexpr Choice Split[] = {{Chosen::FreeRoom, Bound::CoversTheRoom}};
constexpr Choice Resized[] = {{Chosen::Size, Bound::NoLessThanUsed, When::MayResize}};

TEST(ServiceChoices, ADifferenceEitherWayIsNamedByKindAndField) {
  const std::vector<KindChoices> kinds = {{"`Delete`", {Split}}, {"`CopyDisk`", {Named}}};
  const std::string table = std::string(KindsHeader) +
                            "\n|---|---|---|\n"
                            "| `Delete` | the space gone | how that room is split |\n"
                            "| `CopyDisk` (of a disk) | copies | each copy's `Strid` and `ID` |\n";
  EXPECT_THAT(KindsTableMismatches(table, kinds),
              UnorderedElementsAre(
                  "`Delete`: the kind leaves `how the free room is split` to the service; the "
                  "docs do not",
                  "`CopyDisk`: the docs leave `ID` to the service; the kind does not",
                  "`CopyDisk`: the kind leaves `Number` to the service; the docs do not"));
  EXPECT_THAT(KindsTableMismatches(table, {{"`Delete`", {Split}}}),
              ElementsAre("`Delete`: the kind leaves `how the free room is split` to the "
                          "service; the docs do not",
                          "`CopyDisk`: no kind declares its choices"));

  // Cells that say "the same" or "as a creation" are the cells that they point to.
  const std::vector<KindChoices> ways = {{"`Apply`, a revision", {}},
                                         {"`Apply`, a creation", {Named}},
                                         {"`Apply`, a put into a free space", {Resized}},
                                         {"`Apply`, a put onto a volume", {}},
                                         {"`CopyDisk`", {}}};
  const std::string fields = std::string(WaysHeader) +
                             "\n|---|---|---|---|---|---|\n"
                             "| `Size` | T's | asked | the same | asked, else T's | S's |\n"
                             "| `Strid` | T's | the service's | as a creation | T's | S's |\n"
                             "| `Number` | T's | T's | the same | T's | S's |\n";
  EXPECT_THAT(WaysTableMismatches(fields, ways),
              UnorderedElementsAre(
                  "`Apply`, a put into a free space: the docs give `Strid` to the service; the "
                  "kind does not",
                  "`Apply`, a put into a free space: the kind leaves `Size` to the service; the "
                  "docs give it no choice",
                  "`Apply`, a creation: the kind leaves `Number` to the service; the docs give it "
                  "no choice"));
}

}  // namespace
}  // namespace DiskManagement::Detail
