// The directory interfaces: i_dir reads, o_dir changes, rio_dir does both.
//
// A name may be a path, relative to the directory or absolute. Each operation replaces the error
// state with its own outcome, and a null result always comes with a stored error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/file/dir_iterator.h"
#include "files/file/entry_ref.h"
#include "files/file/file.h"

/// How an open file is kept apart from other processes.
enum class file_locking {
  /// The whole file is locked while it is open: shared for reading, exclusively for writing. A
  /// conflict fails the opening at once, and the lock operations of the file do nothing.
  WholeFile,
  /// Opening takes no lock; the caller locks byte ranges if it wants to.
  Ranges,
};

struct access_rights {
  std::uint32_t Permissions = 0;  ///< POSIX permission bits.
};

enum class special_dir : std::uint32_t {
  CommonData = 143,
  Home = 144,
  UserData = 145,
  Temporary = 149,
  Logs = 156,
};

enum class dir_relation { Same = 0, OtherInside = 1, Unrelated = 2 };

/// In bytes. `Available` is the part of `Free` that an ordinary user may fill.
struct drive_size {
  std::uint64_t Total = 0;
  std::uint64_t Free = 0;
  std::uint64_t Available = 0;
};

class i_dir : public virtual file_object {
public:
  using iterator = dir_iterator;

  /// Called on the watcher thread, with an object of its own for the directory that changed.
  using change_listener = std::function<void(i_dir& dir)>;

  virtual std::unique_ptr<ri_file> OpenFile(entry_ref entry, file_locking locking) = 0;

  /// The same, but the opening waits for nothing, as it would for the writer of a FIFO or for a
  /// device: for a caller that looks at what it has opened (GetEntryTypeRequest) before it reads.
  /// Reads wait as usual; a FIFO that nobody writes to reads as empty.
  virtual std::unique_ptr<ri_file> OpenFileAtOnce(entry_ref entry, file_locking locking) = 0;

  /// Does not look whether the directory exists: that shows when the result is used.
  std::unique_ptr<i_dir> OpenDir(entry_ref entry) { return OpenInputDir(entry); }

  /// Opens the directory that holds the last element of `path`, and shortens `path` to that
  /// element.
  std::unique_ptr<i_dir> OpenParentDir(std::u16string_view& path);

  /// A second object on the same directory.
  std::unique_ptr<i_dir> Clone() { return OpenDir(u"."); }

  /// Lists the entries. The result already stands on the first one, or at the end.
  virtual std::unique_ptr<iterator> GetIterator() = 0;

  /// Describes one entry; null if it is missing.
  virtual std::unique_ptr<iterator> GetIterator(entry_ref entry) = 0;

  /// Describes the directory itself; null if it is missing.
  virtual std::unique_ptr<iterator> GetSelfIterator() = 0;

  /// Ends with the separator. Empty for a directory that has no path.
  virtual std::u16string GetDirectoryPath() const { return {}; }

  virtual dir_relation CompareTo(const i_dir& other) const = 0;

  /// Orders two entries: negative, zero or positive.
  virtual int CompareIdentifiers(const file_identifier& a, const file_identifier& b) const = 0;

  virtual drive_size GetDriveSize();

  /// Opaque bits that tell the kind of directory.
  virtual std::uint32_t GetFlags() const;
  virtual bool IsPosix() const { return false; }
  virtual bool IsSeparator(char16_t c) const { return c == u'/' || c == u'\\'; }
  virtual char16_t GetSeparator() const { return u'\\'; }

  /// Asks for one call when entries are added, removed or moved, or the directory itself comes or
  /// goes. A second listener replaces the first; an empty one ends the watch.
  virtual void EnableNotification(change_listener listener);

  /// Asks for the next call after one was made. Leaves the error state alone.
  virtual void ResumeNotification() {}

private:
  virtual std::unique_ptr<i_dir> OpenInputDir(entry_ref entry) = 0;
};

/// What is not pure here answers "not supported" unless an implementation knows better.
class o_dir : public virtual file_object {
public:
  /// Opens an existing file, and keeps its content.
  virtual std::unique_ptr<ro_file> OpenFileForWrite(entry_ref entry, file_locking locking) = 0;

  /// Creates the file, or empties it if it exists. A new file has mode 0644 unless `rights` say
  /// otherwise.
  std::unique_ptr<ro_file> Create(std::u16string_view name, file_locking locking,
                                  std::optional<access_rights> rights = {}) {
    return CreateOutputFile(name, locking, rights);
  }

  std::unique_ptr<o_dir> OpenDir(entry_ref entry) { return OpenOutputDir(entry); }
  std::unique_ptr<o_dir> OpenParentDir(std::u16string_view& path);

  virtual void Remove(std::u16string_view name) = 0;

  /// Replaces `to` if it exists.
  virtual void Rename(std::u16string_view from, std::u16string_view to) = 0;

  /// The mode is 0755 unless `rights` say otherwise.
  virtual void CreateDir(std::u16string_view name, std::optional<access_rights> rights = {}) = 0;
  virtual void RemoveDir(std::u16string_view name) = 0;

  virtual void CreateHardLink(std::u16string_view link, std::u16string_view existing);

  /// `target` is stored as it stands: a relative one stays relative.
  virtual void CreateSymLink(std::u16string_view link, std::u16string_view target);

  /// Makes an empty regular file, a device, a FIFO or a socket.
  virtual void CreateDeviceNode(std::u16string_view name, entry_type type, std::uint32_t mode,
                                std::uint32_t deviceMajor, std::uint32_t deviceMinor);

  virtual void SetAccessRights(std::u16string_view name, access_rights rights);
  virtual void SetDOSAttributes(std::u16string_view name, std::uint32_t attributes);

  /// Not supported for a symbolic link.
  virtual void SetUnixPermissions(std::u16string_view name, std::uint32_t mode);

  /// Changes a symbolic link itself, not its target.
  virtual void SetUnixOwner(std::u16string_view name, std::uint32_t uid, std::uint32_t gid);

private:
  virtual std::unique_ptr<ro_file> CreateOutputFile(std::u16string_view name, file_locking locking,
                                                    std::optional<access_rights> rights) = 0;
  virtual std::unique_ptr<o_dir> OpenOutputDir(entry_ref entry) = 0;
};

/// Repeats the operations of both halves that open something, with results that have both halves.
class rio_dir : public i_dir, public o_dir {
public:
  virtual std::unique_ptr<rio_file> OpenFileReadWrite(entry_ref entry, file_locking locking) = 0;
  virtual std::unique_ptr<rio_file> Create(std::u16string_view name, file_locking locking,
                                           std::optional<access_rights> rights = {}) = 0;
  /// The same for a file that is not there yet: any entry of that name, a link too, makes it fail,
  /// so that nobody else can have chosen what is written to.
  virtual std::unique_ptr<rio_file> CreateNew(std::u16string_view name, file_locking locking,
                                              std::optional<access_rights> rights = {}) = 0;

  virtual std::unique_ptr<rio_dir> OpenDir(entry_ref entry) = 0;
  std::unique_ptr<rio_dir> OpenParentDir(std::u16string_view& path);
  std::unique_ptr<rio_dir> Clone() { return OpenDir(u"."); }

  /// Success leaves the error state as it was.
  virtual std::unique_ptr<rio_dir> OpenSpecialDir(special_dir id);

private:
  std::unique_ptr<i_dir> OpenInputDir(entry_ref entry) final { return OpenDir(entry); }
  std::unique_ptr<o_dir> OpenOutputDir(entry_ref entry) final { return OpenDir(entry); }
  std::unique_ptr<ro_file> CreateOutputFile(std::u16string_view name, file_locking locking,
                                            std::optional<access_rights> rights) final {
    return Create(name, locking, rights);
  }
};
