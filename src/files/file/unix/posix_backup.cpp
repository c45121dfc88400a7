/*
 * Adds extended attributes and flags to the common backup of an entry, and puts the attributes
 * back on restore. Backup runs the common part first, then writes the attributes and, where they
 * apply, the flags. On restore, a chunk processor handles attribute chunks itself and leaves the
 * other kinds to its base class. Both entry points turn a thrown Common::Error into a returned
 * one.
 */
#include "files/file/unix/posix_backup.h"

#include "base/common/little_endian.h"
#include "files/file/backup/common_backup.h"
#include "files/file/backup/restore_chunk_processor.h"
#include "files/file/native_name.h"
#include "files/file/unix/extended_attribute.h"
#include "files/file/unix/posix_file.h"

using namespace FileSystem;

namespace {

void BackupExtendedAttributes(const std::string& path, BackupChunkSink& sink) {
  // One writer takes all the records one after another, as ProcessChunk later reads them until the
  // chunk ends.
  const auto writer = sink.RequireChunkWriter(BackupChunkKind::ExtendedAttribute);
  for (const std::string& name : GetXAttrNameList(path)) {
    writer->WritePayload(ExtendedAttribute{name, GetXattr(path, name)}.ToBytes());
    writer->ThrowIfFailed();
  }
}

std::uint32_t InodeFlagsOf(posix_dir& dir, std::u16string_view name) {
  const auto file = dir.OpenFile(name, file_locking::Ranges);
  if (!file)
    return 0;
  GetInodeFlagsRequest request;
  file->IOCTL(request);
  // Zero stands for a failure as well as for no flags set, and BackupFlags writes no chunk for
  // either.
  return file->Failed() ? 0 : request.Flags;
}

std::uint32_t ItemFlagsOf(posix_dir& dir, std::u16string_view name) {
  GetItemFlagsRequest request;
  request.Name = name;
  dir.IOCTL(request);
  return dir.TakeError() ? 0 : request.Flags;
}

void BackupFlags(BackupChunkSink& sink, BackupChunkKind kind, std::uint32_t flags) {
  if (flags == 0)
    return;
  std::string payload;
  Common::AppendLittleEndian(payload, flags);
  sink.RequireChunkWriter(kind)->WritePayload(payload);
}

class PosixRestoreChunkProcessor final : public RestoreHelpers::CommonRestoreChunkProcessor {
public:
  using CommonRestoreChunkProcessor::CommonRestoreChunkProcessor;

private:
  void ProcessChunk(BackupChunkKind kind, i_file& chunk, const RestoreRequest& request) override {
    if (kind != BackupChunkKind::ExtendedAttribute)
      return CommonRestoreChunkProcessor::ProcessChunk(kind, chunk, request);
    // Attributes are set through a descriptor, so a target without an open posix_file skips the
    // chunk.
    if (!GetFile())
      return;
    while (auto attribute = ExtendedAttribute::Read(chunk)) {
      Apply(*attribute);
      // Applied at once and also kept, because Linux drops this attribute when a file's owner
      // changes; OnOwnerRestored then sets it again. The move must come after Apply, which still
      // needs the value.
      if (attribute->Name == "security.capability")
        Capabilities = std::move(attribute);
    }
  }

  void OnOwnerRestored() override {
    if (Capabilities)
      Apply(*Capabilities);
  }

  // Null when the target has no file or one of another type. Apply does not check for this:
  // ProcessChunk does so first, and Capabilities is set only after that check.
  posix_file* GetFile() { return dynamic_cast<posix_file*>(Target.GetFile()); }

  void Apply(const ExtendedAttribute& attribute) {
    SetXattr(GetFile()->GetDescriptor(), ToNativeName(Target.GetPath()).value_or(""), attribute);
  }

  std::optional<ExtendedAttribute> Capabilities;
};

}  // namespace

Common::Error PosixBackupFile(posix_dir& dir, const file_identifier* entry,
                              const BackupRequest& request) {
  try {
    CommonBackupFile(dir, entry, request);

    const entry_type type = DescribeEntry(dir, entry)->GetType();
    // A null entry means the directory itself, which is addressed as "." within itself.
    const std::u16string name = entry ? entry->GetName() : u".";
    const auto path = dir.GetPath(name);
    dir.ThrowIfFailed();
    BackupExtendedAttributes(*path, *request.Sink);
    if (type == entry_type::Regular || type == entry_type::Directory) {
      BackupFlags(*request.Sink, BackupChunkKind::InodeFlags, InodeFlagsOf(dir, name));
      BackupFlags(*request.Sink, BackupChunkKind::ItemFlags, ItemFlagsOf(dir, name));
    }
    return {};
  } catch (const Common::Error& error) {
    return error;
  }
}

Common::Error PosixRestoreFile(posix_dir& dir, std::u16string_view name,
                               const RestoreRequest& request) {
  try {
    PosixRestoreChunkProcessor(dir, name).DoRestore(request);
    return {};
  } catch (const Common::Error& error) {
    // An error that already has this code is returned as it is, so that it is not wrapped a second
    // time; others become the nested cause.
    if (error.GetCode() == Code::RestoreFailed)
      return error;
    return MakeError(Code::RestoreFailed).SetNested(error);
  }
}
