#pragma once

#include <memory>
#include <optional>
#include <string>

#include "files/file/dir.h"
#include "files/file/file_error.h"
#include "files/file/io_request.h"

namespace FileSystem {
class DirWatch;
}

/// A directory of this machine. It is only a path: making one does not touch the file system.
/// Names are joined to it lexically, so ".." goes up in the text, whatever links lie on the way.
class posix_dir : public rio_dir {
public:
  /// `path` is native, absolute and normalised.
  explicit posix_dir(std::string path) : Path(std::move(path)) {}

  std::unique_ptr<ri_file> OpenFile(entry_ref entry, file_locking locking) override;
  std::unique_ptr<ri_file> OpenFileAtOnce(entry_ref entry, file_locking locking) override;
  std::unique_ptr<ro_file> OpenFileForWrite(entry_ref entry, file_locking locking) override;
  std::unique_ptr<rio_file> OpenFileReadWrite(entry_ref entry, file_locking locking) override;
  std::unique_ptr<rio_file> Create(std::u16string_view name, file_locking locking,
                                   std::optional<access_rights> rights = {}) override;
  std::unique_ptr<rio_file> CreateNew(std::u16string_view name, file_locking locking,
                                      std::optional<access_rights> rights = {}) override;
  std::unique_ptr<rio_dir> OpenDir(entry_ref entry) override;
  std::unique_ptr<rio_dir> OpenSpecialDir(special_dir id) override;

  std::unique_ptr<iterator> GetIterator() override;
  std::unique_ptr<iterator> GetIterator(entry_ref entry) override;
  std::unique_ptr<iterator> GetSelfIterator() override;

  std::u16string GetDirectoryPath() const override;
  dir_relation CompareTo(const i_dir& other) const override;
  int CompareIdentifiers(const file_identifier& a, const file_identifier& b) const override;
  drive_size GetDriveSize() override;
  std::uint32_t GetFlags() const override;
  bool IsPosix() const override { return true; }
  bool IsSeparator(char16_t c) const override { return c == u'/'; }
  char16_t GetSeparator() const override { return u'/'; }

  void Remove(std::u16string_view name) override;
  void Rename(std::u16string_view from, std::u16string_view to) override;
  void CreateDir(std::u16string_view name, std::optional<access_rights> rights = {}) override;
  void RemoveDir(std::u16string_view name) override;
  void CreateHardLink(std::u16string_view link, std::u16string_view existing) override;
  void CreateSymLink(std::u16string_view link, std::u16string_view target) override;
  void CreateDeviceNode(std::u16string_view name, entry_type type, std::uint32_t mode,
                        std::uint32_t deviceMajor, std::uint32_t deviceMinor) override;
  void SetAccessRights(std::u16string_view name, access_rights rights) override;
  void SetUnixPermissions(std::u16string_view name, std::uint32_t mode) override;
  void SetUnixOwner(std::u16string_view name, std::uint32_t uid, std::uint32_t gid) override;

  /// Answers the directory requests of io_request.h and backup/requests.h.
  void IOCTL(io_request& request) override;

  void EnableNotification(change_listener listener) override;
  void ResumeNotification() override;

  /// The native path of an entry, and a clean error state; or nothing, and the error `failure`.
  std::optional<std::string> GetPath(entry_ref entry,
                                     Common::ErrorCode failure = FileSystem::Code::OpenFailed,
                                     Common::ErrorLocation where = Common::ErrorLocation::Here());

private:
  std::unique_ptr<rio_file> Open(entry_ref entry, int flags, file_locking locking,
                                 std::uint32_t mode = 0, bool atOnce = false);
  /// `flags` are added to O_RDWR and O_CREAT.
  std::unique_ptr<rio_file> CreateWith(std::u16string_view name, int flags, file_locking locking,
                                       std::optional<access_rights> rights);
  std::unique_ptr<iterator> Describe(std::string path);
  std::string PathWithSeparator() const;

  /// Stores the error of a system call that returned `result`, unless that is 0.
  bool Check(int result, Common::ErrorCode failure, const FileSystem::ErrorPaths& paths,
             Common::ErrorLocation where = Common::ErrorLocation::Here());
  /// Like GetPath, but a symbolic link is "not supported".
  std::optional<std::string> GetPathOfNonLink(
      entry_ref entry, Common::ErrorLocation where = Common::ErrorLocation::Here());

  void SetTimes(const FileSystem::SetEntryTimesRequest& request);
  void GetDevice(FileSystem::GetDeviceRequest& request);
  void GetFileSystemType(FileSystem::GetFileSystemTypeRequest& request);

  std::string Path;
  std::shared_ptr<FileSystem::DirWatch> Watch;
};
