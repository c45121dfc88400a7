#include "tests/support/fake_service/disks/documented_choices.h"

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <tuple>

namespace Fake {
namespace {

constexpr std::string_view KindsHeader =
    "| Change | The view answered is the view sent, but | The service's choices |";
constexpr std::string_view WaysHeader =
    "| Field | Revision | Creation | Put into a free space | Put onto a volume | Copy |";
/// The kind whose volume each column of the table of fields lays.
constexpr std::array<std::string_view, 5> KindOfColumn = {Documented::Revision,
                                                          Documented::Creation, Documented::Into,
                                                          Documented::Onto, Documented::Copy};
constexpr std::string_view EveryKind = "*Each kind.* Besides, every kind may";
constexpr std::string_view BoundsFrom = "*Choices and their bounds.*";
constexpr std::string_view BoundsTo = "*What follows on every disk that a change touches.*";
constexpr std::string_view SignatureFrom = "*The target disk's signature.*";
constexpr std::string_view FreeRoomSplit = "how the free room is split";
constexpr std::string_view ServiceChooses = "the service's";
/// A mapping lays its volumes as puts do.
constexpr std::string_view AsAPut = "what a put with nothing asked leaves to the service";

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string_view::npos ? "" : std::string(text.substr(first, last - first + 1));
}

/// The text with every run of blanks and line feeds as one blank, as a paragraph reads.
std::string Flowed(std::string_view text) {
  std::string flowed;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank)
      flowed += c;
    else if (!flowed.empty() && flowed.back() != ' ')
      flowed += ' ';
  }
  return flowed;
}

std::vector<std::string> Cells(std::string_view line) {
  std::vector<std::string> cells;
  line.remove_prefix(1);
  for (std::size_t bar; (bar = line.find('|')) != std::string_view::npos;
       line.remove_prefix(bar + 1))
    cells.push_back(Trimmed(line.substr(0, bar)));
  return cells;
}

std::vector<std::string> Clauses(std::string_view cell) {
  std::vector<std::string> clauses;
  for (std::size_t end; (end = cell.find("; ")) != std::string_view::npos;
       cell.remove_prefix(end + 2))
    clauses.emplace_back(cell.substr(0, end));
  clauses.emplace_back(cell);
  return clauses;
}

bool Says(std::string_view text, std::string_view words) {
  return text.find(words) != std::string_view::npos;
}

/// The fields of the space itself, not of its volume.
bool OfTheSpace(std::string_view name) {
  static const std::set<std::string_view> space = {"Size",    "FreeSpace",   "MountStrid",
                                                   "MountID", "GroupID",     "PsType",
                                                   "ID",      "DisplayName", "IsPartOfComposite"};
  return space.contains(name);
}

/// The path of a field of a volume laid, as the table of fields names it in a row that starts with
/// `row` ("its" for the fields of its file system).
std::string PathOfVolumeField(std::string_view name, bool ofItsFileSystem) {
  if (ofItsFileSystem)
    return "SpaceVolume.VolumeFileSystem." + std::string(name);
  if (name == "Start")
    return "SubDisks.Start";
  if (OfTheSpace(name))
    return std::string(name);
  return "SpaceVolume." + std::string(name);
}

/// What the request asks of the field in the row, which "asked, else the service's" leaves open
/// where it is not asked: a field that no word of the plan asks (a flag) the service then takes
/// under what the context asks.
OpenWhen UnlessAsked(std::string_view path) {
  if (path == "Size")
    return OpenWhen::NoSizeAsked;
  if (path == "SubDisks.Start")
    return OpenWhen::NoOffsetAsked;
  if (path == "SpaceVolume.VolumeFileSystem" || path == "SpaceVolume.VolumeFileSystem.FSType")
    return OpenWhen::NoFileSystemAsked;
  return OpenWhen::Always;
}

/// The condition of a clause that gives a value to the service: what it says after "the
/// service's" ("where it may resize"), or an "else" before it, which leaves the value open where
/// the request does not ask it.
OpenWhen WhenOf(std::string_view clause, std::string_view path) {
  const auto at = clause.find(ServiceChooses);
  const std::string_view before = clause.substr(0, at);
  const std::string_view after = clause.substr(at + ServiceChooses.size());
  if (Says(after, "where it may resize"))
    return OpenWhen::MayResize;
  if (Says(after, "where a file system is asked"))
    return OpenWhen::FileSystemAsked;
  if (Says(after, "where it lays one on a volume that had none"))
    return OpenWhen::FileSystemLaid;
  if (before.ends_with("else ") || before.ends_with("else at "))
    return UnlessAsked(path);
  return OpenWhen::Always;
}

class Reader {
public:
  explicit Reader(std::string_view docs)
    : Docs(docs), Bounds(Flowed(Between(docs, BoundsFrom, BoundsTo))) {}

  DocumentedChoices Read() {
    ReadWays();
    ReadKinds();
    ReadEveryKind();
    for (auto& [kind, fields] : Found.Kinds) {
      std::ranges::sort(fields);
      fields.erase(std::ranges::unique(fields).begin(), fields.end());
    }
    // Each told once, though several columns meet it.
    std::vector<std::string> unread;
    for (std::string& each : Found.Unread) {
      if (std::ranges::find(unread, each) == unread.end())
        unread.push_back(std::move(each));
    }
    Found.Unread = std::move(unread);
    return std::move(Found);
  }

private:
  std::string_view Docs;
  std::string Bounds;
  DocumentedChoices Found;
  /// The fields that the table of fields gives to the service, by the column's kind.
  std::map<std::string, std::vector<OpenField>, std::less<>> Ways;

  static std::string_view Between(std::string_view text, std::string_view from,
                                  std::string_view to) {
    const auto at = text.find(from);
    if (at == std::string_view::npos)
      return {};
    const auto end = text.find(to, at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  }

  /// The bound, where the paragraph of bounds states it in these words; else noted as unread.
  Keeps Stated(Keeps bound, std::string_view words, std::string_view of) {
    if (!Says(Bounds, words))
      Found.Unread.push_back(std::string(of) + ": the docs no longer say \"" + std::string(words) +
                             "\"");
    return bound;
  }

  /// The bound of a field of a volume, as the documents state it; `cell` is where the choice is
  /// given, `row` the whole row of its kind.
  Keeps BoundOf(std::string_view path, std::string_view cell, std::string_view row) {
    const std::string of = std::string(path);
    if (path == "SpaceVolume.Strid")
      return Stated(Keeps::OwnName,
                    "A volume's `Strid` that the service gives is not empty, and no other volume "
                    "of the `Target` answered carries it",
                    of);
    if (path == "SpaceVolume.VolumeGuid")
      return Stated(Keeps::OwnOrNone,
                    "Its `VolumeGuid` is the null GUID, or one that no other volume of the "
                    "`Target` answered carries",
                    of);
    if (path == "SpaceVolume.DevicePath" || path == "SpaceVolume.DeviceName" ||
        path == "MountStrid")
      return Stated(Keeps::OwnOrNone,
                    "its `DevicePath`, `DeviceName` and its space's `MountStrid` are empty, or "
                    "texts that no other volume (or its space) of the `Target` answered carries",
                    of);
    if (path == "SpaceVolume.Number")
      return Stated(Keeps::OwnOnItsDisk,
                    "Its `Number` is one that no other volume on its disk carries, and not 0", of);
    if (path == "ID")
      return Stated(Keeps::OwnNumber,
                    "a number that no other group or space of the view answered carries, and not 0",
                    of);
    if (path == "SubDisks.Start")
      return Stated(Keeps::InsideItsRoom,
                    "A start that the service chooses lies inside the room that the kind names",
                    of);
    if (path == "SpaceVolume.VolumeFileSystem.BlockSize")
      return Stated(Keeps::PowerOfTwo,
                    "A file system's `BlockSize` that the service chooses is a power of two", of);
    if (path == "SpaceVolume.VolumeFileSystem.FreeBlockCount")
      return Stated(Keeps::UpToBlockCount, "its `FreeBlockCount` no more than that count", of);
    if (path == "FreeSpace") {
      if (Says(cell, "free blocks in bytes"))
        return Stated(Keeps::FreeBlocks,
                      "where the service lays the volume's file system (a creation, a put, a "
                      "mapping), it is that file system's free blocks in bytes",
                      of);
      return Stated(Keeps::UpToSize,
                    "A `FreeSpace` that the service chooses is no more than its space's `Size`",
                    of);
    }
    if (path == "SpaceVolume.VolumeFileSystem.FSTypeHuman" || path == "SpaceVolume.TypeShort")
      return Stated(Keeps::Any,
                    "Names for people (`FSTypeHuman`, the volume's `TypeShort`) are any text", of);
    if (path == "SpaceVolume.SectorSize") {
      if (!Says(cell, "its disk's `SectorSize`, or 0"))
        Found.Unread.push_back(of + ": a sector size chosen, of no bound");
      return Keeps::SectorOrNone;
    }
    if (path == "Size") {
      if (Says(row, "no less than"))
        return Keeps::NoLessThanUsed;
      if (!Says(row, "inside"))
        Found.Unread.push_back(of + ": a size chosen, of no bound");
      return Keeps::InsideItsRoom;
    }
    // Whether it has a file system, its kind, whether it is primary: any.
    return Keeps::Any;
  }

  /// The table of the fields of a volume laid: each cell that gives its field to the service.
  void ReadWays() {
    const auto rows = TableRows(Docs, WaysHeader);
    if (rows.empty())
      Found.Unread.push_back("no table of the fields of a volume laid");
    // "the same" is the cell before it; "as a creation" the creation's.
    const auto resolved = [](const std::vector<std::string>& row, std::size_t column) {
      std::size_t at = column + 1;
      while (at > 1 && (row[at] == "the same" || row[at] == "as a creation"))
        at = row[at] == "the same" ? at - 1 : 2;
      return row[at];
    };
    // Where a volume's pieces lie, which bounds a size that the service chooses.
    std::vector<std::string> pieces(KindOfColumn.size());
    for (const auto& row : rows) {
      for (std::size_t column = 0; row.front() == "`SubDisks`" && column < KindOfColumn.size() &&
                                   row.size() == KindOfColumn.size() + 1;
           ++column)
        pieces[column] = resolved(row, column);
    }
    for (const auto& row : rows) {
      if (row.size() != KindOfColumn.size() + 1) {
        Found.Unread.push_back("a row of the fields of " + std::to_string(row.size()) +
                               " cells: " + row.front());
        continue;
      }
      const bool its = row.front().starts_with("its ");
      for (std::size_t column = 0; column < KindOfColumn.size(); ++column) {
        const std::string cell = resolved(row, column);
        if (!Says(cell, ServiceChooses))
          continue;
        auto& open = Ways[std::string(KindOfColumn[column])];
        // Of the pieces, only where they start is the service's: their size is the volume's.
        if (row.front() == "`SubDisks`") {
          for (const std::string& clause : Clauses(cell)) {
            if (Says(clause, "at the service's start") || Says(clause, "starts is the service's"))
              open.push_back({"SubDisks.Start", BoundOf("SubDisks.Start", clause, cell),
                              WhenOf(clause, "SubDisks.Start")});
          }
          continue;
        }
        const std::vector<std::string> names = Backticked(row.front());
        if (names.empty())
          Found.Unread.push_back("the service's " + row.front() + ", a field of no name");
        for (const std::string& clause : Clauses(cell)) {
          if (!Says(clause, ServiceChooses))
            continue;
          for (const std::string& name : names) {
            const std::string path = PathOfVolumeField(name, its);
            open.push_back(
                {path, BoundOf(path, cell, cell + " " + pieces[column]), WhenOf(clause, path)});
          }
        }
      }
    }
  }

  /// The signature modes that leave the target disk's signature to the service, each as its item
  /// of the documents says.
  void Signatures(std::vector<OpenField>& open, std::string_view kind) {
    const std::string text = Flowed(Between(Docs, SignatureFrom, "Each copy of the disk"));
    if (text.empty())
      Found.Unread.push_back(std::string(kind) + ": no paragraph of the target disk's signature");
    constexpr std::array<std::tuple<std::string_view, Keeps, OpenWhen>, 2> modes{
        {{"`NT_SIGNATURE_NEW`: the service's, a new one", Keeps::NewSignature,
          OpenWhen::NewSignatureAsked},
         {"`NT_SIGNATURE_AUTO`: the service's, one of those three", Keeps::KeptOrNewSignature,
          OpenWhen::AnySignatureAsked}}};
    for (const auto& [words, bound, when] : modes) {
      if (Says(text, words))
        open.push_back({"NTSignature", bound, when});
    }
    // A mode that the documents give to the service in other words is one the reader must learn.
    for (const std::string_view mode :
         {"`NT_SIGNATURE_COPY`: the service's", "`NT_SIGNATURE_LITE`: the service's"}) {
      if (Says(text, mode))
        Found.Unread.push_back(std::string(kind) + ": " + std::string(mode));
    }
  }

  /// The table of kinds: what each leaves to the service besides the fields of the volume that it
  /// lays, which the table of fields says; a field named there that neither says is unread.
  void ReadKinds() {
    const auto rows = TableRows(Docs, KindsHeader);
    if (rows.empty())
      Found.Unread.push_back("no table of kinds");
    for (const auto& row : rows) {
      if (row.size() != 3) {
        Found.Unread.push_back("a row of the kinds of " + std::to_string(row.size()) +
                               " cells: " + row.front());
        continue;
      }
      const std::string kind = row[0].substr(0, row[0].find(" ("));
      const std::string whole = row[1] + " " + row[2];
      const std::string& cell = row[2];
      auto& open = Found.Kinds[kind];
      std::vector<OpenField> laid;
      for (const auto& [column, fields] : Ways) {
        if (column == kind)
          laid.insert(laid.end(), fields.begin(), fields.end());
      }
      if (Says(cell, AsAPut)) {
        for (const std::string_view way : {Documented::Onto, Documented::Into}) {
          const auto found = Ways.find(way);
          if (found != Ways.end())
            laid.insert(laid.end(), found->second.begin(), found->second.end());
        }
      }
      open.insert(open.end(), laid.begin(), laid.end());
      if (Says(cell, FreeRoomSplit))
        open.push_back({"SubDisks", Keeps::CoversTheRoom});
      std::set<std::string> given;
      for (const OpenField& field : laid)
        given.insert(field.Path);
      for (const std::string& name : Backticked(cell)) {
        if (kind == Documented::VolumeMapping && (name == "Start" || name == "Size")) {
          // A mapping's own start and size, besides those of the puts that it lays.
          const std::string path = PathOfVolumeField(name, false);
          open.push_back({path, BoundOf(path, cell, whole)});
        } else if (name == "ID") {
          open.push_back({"ID", BoundOf("ID", cell, whole)});
        } else if (name == "NTSignature") {
          Signatures(open, kind);
        } else if (name == "HasMbr" || name == "CryptoInformation") {
          open.push_back({name, Keeps::Any});
        } else if (name == "VerifyBefore" || name == "VerifyAfter") {
          if (!Says(cell, "as the view sent held it, or as the options sent ask it"))
            Found.Unread.push_back(kind + ": `" + name + "` of no bound");
          open.push_back({name, Keeps::AsSentOrAsked});
        } else if (name == "Source") {
          if (!Says(cell, "as the backup holds it"))
            Found.Unread.push_back(kind + ": `Source` of no bound");
          open.push_back({name, Keeps::AsRead});
        } else if (name == "TargetSpaceId") {
          open.push_back({"Contexts.TargetSpaceId", Keeps::ByPlace});
        } else if (!given.contains(PathOfVolumeField(name, false)) &&
                   !given.contains(PathOfVolumeField(name, true))) {
          Found.Unread.push_back(kind + ": `" + name +
                                 "` is the service's, but the table of fields does not say so");
        }
      }
    }
  }

  void ReadEveryKind() {
    const auto at = Docs.find(EveryKind);
    if (at == std::string_view::npos) {
      Found.Unread.push_back("no paragraph of what every kind leaves to the service");
      return;
    }
    for (const std::string& name : Backticked(Docs.substr(at, Docs.find(':', at) - at))) {
      if (name == "ID")
        Found.EveryChange.push_back({"ID", BoundOf("ID", "", "")});
      else
        Found.Unread.push_back("every kind: `" + name + "`");
    }
  }
};

}  // namespace

bool Opens(OpenWhen when, const RequestAsked& asked) {
  using enum DiskManagement::NtSignatureMode;
  switch (when) {
    case OpenWhen::Always:
      return true;
    case OpenWhen::FileSystemAsked:
      return asked.FileSystemAsked;
    case OpenWhen::FileSystemLaid:
      return asked.FileSystemLaid;
    case OpenWhen::NoFileSystemAsked:
      return !asked.FileSystemAsked;
    case OpenWhen::NoOffsetAsked:
      return !asked.OffsetAsked;
    case OpenWhen::NoSizeAsked:
      return !asked.SizeAsked;
    case OpenWhen::MayResize:
      return asked.MayResize;
    case OpenWhen::NewSignatureAsked:
      return asked.Signature == NT_SIGNATURE_NEW;
    case OpenWhen::AnySignatureAsked:
      return asked.Signature == NT_SIGNATURE_AUTO;
  }
  return false;
}

const std::vector<OpenField>& DocumentedChoices::Of(std::string_view kind) const {
  static const std::vector<OpenField> none;
  const auto found = Kinds.find(kind);
  return found == Kinds.end() ? none : found->second;
}

bool DocumentedChoices::Leaves(std::string_view kind, std::string_view path,
                               const RequestAsked& asked,
                               std::initializer_list<Keeps> bounds) const {
  return std::ranges::any_of(Of(kind), [&](const OpenField& field) {
    return field.Path == path && Opens(field.If, asked) &&
           (bounds.size() == 0 || std::ranges::find(bounds, field.Within) != bounds.end());
  });
}

DocumentedChoices ReadChoices(std::string_view docs) {
  return Reader(docs).Read();
}

const DocumentedChoices& WireChoices() {
  static const DocumentedChoices choices = ReadChoices(WireDocsText());
  return choices;
}

std::vector<std::vector<std::string>> TableRows(std::string_view docs, std::string_view header) {
  std::vector<std::vector<std::string>> rows;
  const auto at = docs.find(header);
  if (at == std::string_view::npos)
    return rows;
  std::istringstream lines{std::string(docs.substr(at))};
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);  // the line under the header
  while (std::getline(lines, line) && line.starts_with("|"))
    rows.push_back(Cells(line));
  return rows;
}

std::vector<std::string> Backticked(std::string_view text) {
  std::vector<std::string> names;
  for (auto open = text.find('`'); open != std::string_view::npos; open = text.find('`')) {
    const auto close = text.find('`', open + 1);
    if (close == std::string_view::npos)
      break;
    names.emplace_back(text.substr(open + 1, close - open - 1));
    text.remove_prefix(close + 1);
  }
  return names;
}

}  // namespace Fake
