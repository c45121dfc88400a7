#pragma once

#include <optional>
#include <string>

#include <sys/stat.h>

#include "files/file/dir_iterator.h"

/// What the POSIX iterators share: the queries that are answered from lstat.
class stat_iterator : public dir_iterator {
public:
  std::optional<file_identifier> GetIdentifier() override;
  std::u16string GetName() override;
  entry_type GetType() override;
  bool IsHidden() override;
  std::uint64_t GetSize() override;
  std::uint64_t GetAllocatedSize() override;
  std::uint64_t GetModificationTime() override;
  std::uint64_t GetChangeTime() override;
  std::uint64_t GetAccessTime() override;
  std::uint32_t GetUnixMode() override;
  std::uint32_t GetUnixOwner() override;
  std::uint32_t GetUnixGroup() override;
  std::uint64_t GetLinkCount() override;
  std::uint32_t GetDeviceMajor() override;
  std::uint32_t GetDeviceMinor() override;
  std::uint64_t GetFileIndex() override;
  std::optional<std::u16string> GetLinkTarget() override;

  /// The kind of entry that the type bits of a mode stand for.
  static entry_type TypeOfMode(mode_t mode);

protected:
  /// Moves to the entry at a native path; an empty one stands for no entry.
  void StandOn(std::string path);

  /// Looks at the entry anew.
  void DoStat();

  bool IsStated() const { return Stated; }

private:
  /// Called before each query, unless an error is stored.
  virtual void StatFile() = 0;

  /// Whether Status is good for answering a query.
  bool Refresh();
  std::string GetNativeName() const;

  std::string Path;
  struct stat Status {};
  bool Stated = false;
  std::optional<std::uint64_t> AllocatedSize;
};
