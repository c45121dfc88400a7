#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/disk.h"

// What docs/wire.md leaves to the disk manager, read from its tables ("What each change's answer
// must be"): for each kind of change, each value that the service chooses, the bound that it
// keeps, and when the request leaves it open. The perturbation table tells the service's choices
// by these and not by the client's own data, so that a choice widened in the client alone is a
// perturbation that the client takes and the table refuses; and the test of the client's data
// holds them to these.

namespace Fake {

/// The bound that a value chosen keeps, as the documents state it.
enum class Keeps {
  Any,
  /// Not empty, and carried by no other volume (nor, of a volume laid anew, by one of the view
  /// sent).
  OwnName,
  /// Empty, or carried by no other volume.
  OwnOrNone,
  /// Not 0, and carried by no other volume of its disk.
  OwnOnItsDisk,
  /// Not 0, and carried by no other group or space.
  OwnNumber,
  PowerOfTwo,
  UpToSize,
  /// Its file system's free blocks in bytes, where it has one; else up to its size.
  FreeBlocks,
  UpToBlockCount,
  /// Its disk's sector size, or 0.
  SectorOrNone,
  InsideItsRoom,
  NoLessThanUsed,
  AsSentOrAsked,
  AsRead,
  CoversTheRoom,
  ByPlace,
  NewSignature,
  KeptOrNewSignature,
};

/// When a request leaves the value open.
enum class OpenWhen {
  Always,
  FileSystemAsked,
  /// A file system asked of a volume that had none.
  FileSystemLaid,
  NoFileSystemAsked,
  NoOffsetAsked,
  NoSizeAsked,
  MayResize,
  NewSignatureAsked,
  AnySignatureAsked,
};

struct OpenField {
  /// The field as a refusal names it: under the space ("SpaceVolume.Strid", "SubDisks.Start",
  /// "Size"), of a disk ("NTSignature"), of the view ("VerifyAfter", "Contexts.TargetSpaceId"), and
  /// "SubDisks" for how the free room is split.
  std::string Path;
  Keeps Within = Keeps::Any;
  OpenWhen If = OpenWhen::Always;

  auto operator<=>(const OpenField&) const = default;
};

/// What a request asked, which says which choices are open.
struct RequestAsked {
  bool FileSystemAsked = false;
  bool FileSystemLaid = false;
  bool OffsetAsked = false;
  bool SizeAsked = false;
  bool MayResize = false;
  DiskManagement::NtSignatureMode Signature = DiskManagement::NtSignatureMode::NT_SIGNATURE_NEW;
};

/// Whether a request that asked `asked` leaves the field open.
bool Opens(OpenWhen when, const RequestAsked& asked);

/// The documents' kinds, as their table of kinds names them.
namespace Documented {
inline constexpr std::string_view Copy = "`CopyDisk`";
inline constexpr std::string_view MbrCopy = "`CopyDisk` of the MBR";
inline constexpr std::string_view Deletion = "`Delete`";
inline constexpr std::string_view Revision = "`Apply`, a revision";
inline constexpr std::string_view Creation = "`Apply`, a creation";
inline constexpr std::string_view Onto = "`Apply`, a put onto a volume";
inline constexpr std::string_view Into = "`Apply`, a put into a free space";
inline constexpr std::string_view Conversion = "`ConvertDisk`";
inline constexpr std::string_view Source = "`SetSource`";
inline constexpr std::string_view RecoveryOptions = "`SetRestoreBackupOptions`";
inline constexpr std::string_view DiskMapping = "`AutomapDisks`";
inline constexpr std::string_view VolumeMapping = "`AutomapVolumes`";
}  // namespace Documented

struct DocumentedChoices {
  /// By the documents' name of the kind (Documented::Creation); the fields of a volume that a kind
  /// lays, besides, under the name of the way that lays it.
  std::map<std::string, std::vector<OpenField>, std::less<>> Kinds;
  /// What every kind leaves to the service besides its own.
  std::vector<OpenField> EveryChange;
  /// What the reader met and could not read: a choice in words that it does not know, a bound
  /// that the documents no longer state, a table not found. Each names where.
  std::vector<std::string> Unread;

  /// The choices of the kind; none for a kind that the documents do not name.
  const std::vector<OpenField>& Of(std::string_view kind) const;
  /// Whether the choices of the kind leave the field open in the request, within one of `bounds`
  /// (within any where none are given).
  bool Leaves(std::string_view kind, std::string_view path, const RequestAsked& asked,
              std::initializer_list<Keeps> bounds = {}) const;
};

/// The choices that the documents' text states.
DocumentedChoices ReadChoices(std::string_view docs);

/// Those of docs/wire.md as the build found it, read once.
const DocumentedChoices& WireChoices();

/// The rows of the table of the text under its header line, each as its cells, trimmed; none
/// where the header is not there.
std::vector<std::vector<std::string>> TableRows(std::string_view docs, std::string_view header);

/// The names written in backticks in the text, in their order.
std::vector<std::string> Backticked(std::string_view text);

/// docs/wire.md as the build found it.
std::string_view WireDocsText();

}  // namespace Fake
