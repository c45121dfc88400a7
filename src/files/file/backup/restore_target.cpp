#include "files/file/backup/restore_target.h"

#include "files/file/file_error.h"

using namespace FileSystem;

namespace RestoreHelpers {
namespace {

/// For a node whose record has no mode.
constexpr std::uint32_t PrivateMode = 0600;

bool LeavesDirectory(const std::u16string& name) {
  return name.starts_with(u'/') || (u'/' + name + u'/').find(u"/../") != name.npos;
}

}  // namespace

RestoreTarget::RestoreTarget(rio_dir& dir, std::u16string_view name) : Dir(dir), Name(name) {
  bool escapes = LeavesDirectory(Name);
  for (auto slash = name.find(u'/'); slash != name.npos && !escapes;
       slash = name.find(u'/', slash + 1))
    escapes = TypeOnDisk(name.substr(0, slash)) == entry_type::SymbolicLink;
  if (escapes)
    throw MakeError(Code::AccessDenied).SetProperty("name", Name);
}

RestoreTarget::~RestoreTarget() {
  FileTarget.reset();
  if (Kept || !Type || Type == entry_type::Directory)
    return;
  Dir.Remove(Name);
  Dir.ClearError();
}

void RestoreTarget::MayCreate(const UnixRecord& record) {
  const entry_type type =
      record.Type == entry_type::OtherWithContent ? entry_type::Regular : record.Type;
  if (Type == type)
    return;
  if (Type)
    throw MakeError(Code::Corrupted);

  if (type == entry_type::Regular)
    CreateFile();
  else if (type == entry_type::Directory)
    CreateDirectory();
  else if (type == entry_type::SymbolicLink)
    Dir.CreateSymLink(Name, record.LinkTarget);
  else
    Dir.CreateDeviceNode(Name, type, record.Mode == NotAvailable ? PrivateMode : record.Mode,
                         record.Major, record.Minor);
  Dir.ThrowIfFailed();
  Type = type;
}

void RestoreTarget::SetAttributes(std::uint32_t attributes) {
  Dir.SetDOSAttributes(Name, attributes);
  ThrowUnlessUnsupported();
}

void RestoreTarget::SetTimes(const FileTimes& times) {
  if (FileTarget) {
    SetFileTimesRequest request;
    request.Times = times;
    FileTarget->IOCTL(request);
    return FileTarget->ThrowIfFailed();
  }
  SetEntryTimesRequest request;
  request.Name = Name;
  request.Times = times;
  Dir.IOCTL(request);
  ThrowUnlessUnsupported();
}

void RestoreTarget::SetOwner(std::uint32_t owner, std::uint32_t group) {
  Dir.SetUnixOwner(Name, owner, group);
  ThrowUnlessUnsupported();
}

void RestoreTarget::SetPermissions(std::uint32_t mode) {
  Dir.SetUnixPermissions(Name, mode);
  ThrowUnlessUnsupported();
}

void RestoreTarget::SetItemFlags(std::uint32_t flags) {
  if (FileTarget) {
    SetFileItemFlagsRequest request;
    request.Flags = flags;
    FileTarget->IOCTL(request);
    return FileTarget->ClearError();
  }
  SetItemFlagsRequest request;
  request.Name = Name;
  request.Flags = flags;
  Dir.IOCTL(request);
  Dir.ClearError();
}

std::optional<entry_type> RestoreTarget::TypeOnDisk(std::u16string_view name) {
  const auto entry = Dir.GetIterator(name);
  Dir.ClearError();
  return entry ? std::optional(entry->GetType()) : std::nullopt;
}

void RestoreTarget::CreateFile() {
  // An earlier entry of the stream may have put a link or a device here, to have it written to.
  const entry_type existing = TypeOnDisk(Name).value_or(entry_type::Regular);
  if (existing != entry_type::Regular && existing != entry_type::Directory)
    throw MakeError(Code::AlreadyExists).SetProperty("name", Name);
  FileTarget = Dir.Create(Name, file_locking::WholeFile);
}

void RestoreTarget::CreateDirectory() {
  if (TypeOnDisk(Name) != entry_type::Directory)
    Dir.CreateDir(Name);
}

void RestoreTarget::ThrowUnlessUnsupported() {
  if (const Common::Error error = Dir.TakeError(); error.GetCode() != Code::NotSupported)
    error.ThrowIfFailed();
}

}  // namespace RestoreHelpers
