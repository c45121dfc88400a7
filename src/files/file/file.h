// The file interfaces. Each adds one ability, and the prefixes name them: i readable, o writable,
// s sized, r random access. Failures go to the error state of file_object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file/file_object.h"

class i_file : public virtual file_object {
public:
  /// Returns the number of bytes read. The end of the file gives a short count, not an error.
  virtual std::size_t Read(void* buffer, std::size_t size) = 0;
};

class o_file : public virtual file_object {
public:
  /// Returns the number of bytes written. A short count without an error means that the device
  /// took no more: nearly every caller wants WriteChecked.
  [[nodiscard]] virtual std::size_t Write(const void* data, std::size_t size) = 0;

  /// Brings what was written to the medium.
  virtual void Flush() {}

  /// Writes everything, or stores an error: a short write becomes "The disk is full.".
  void WriteChecked(const void* data, std::size_t size);
  void WriteChecked(std::string_view bytes) { WriteChecked(bytes.data(), bytes.size()); }
};

class sized_file : public virtual file_object {
public:
  /// Moves to the start and returns the new position.
  virtual std::int64_t Rewind() = 0;
  virtual std::uint64_t GetSize() = 0;
};

/// Seeks return the new position, and act even while an error is stored.
class raccess_file : public virtual sized_file {
public:
  std::int64_t Rewind() override;
  /// Leaves the position where it was.
  std::uint64_t GetSize() override;

  virtual std::int64_t Seek(std::int64_t offset) = 0;
  virtual std::int64_t SeekCurrent(std::int64_t delta) = 0;
  virtual std::int64_t SeekEnd(std::int64_t delta) = 0;

  /// In the lock operations a length of 0 reaches to the end of the file and beyond. A file that
  /// cannot be locked answers "not supported".
  virtual void Unlock(std::uint64_t start, std::uint64_t length);
};

class si_file : public i_file, public virtual sized_file {};

class ri_file : public si_file, public virtual raccess_file {
public:
  virtual void LockShared(std::uint64_t start, std::uint64_t length, bool wait);
};

class ro_file : public o_file, public virtual raccess_file {
public:
  /// Cuts the file or extends it with zeros. The position stays.
  virtual void Truncate(std::int64_t length) = 0;
  virtual void LockExclusive(std::uint64_t start, std::uint64_t length, bool wait);
};

class rio_file : public ri_file, public ro_file {};

namespace Common::File {

/// Reads exactly `size` bytes, or stores an error in the file: a short read becomes "The end of
/// the file has been reached.". Returns whether the bytes are there.
bool ReadExact(i_file& file, void* buffer, std::size_t size);

}  // namespace Common::File
