#pragma once

#include "files/file/file.h"
#include "files/file/io_request.h"

/// A file over a descriptor that someone else owns. It answers the file requests of io_request.h.
///
/// A full disk or a file at its size limit ends a write with a short count and no error.
class posix_base_file : public rio_file {
public:
  explicit posix_base_file(int descriptor) : Descriptor(descriptor) {}

  int GetDescriptor() const { return Descriptor; }

  std::size_t Read(void* buffer, std::size_t size) override;
  std::size_t Write(const void* data, std::size_t size) override;
  void Flush() override;
  void Truncate(std::int64_t length) override;

  std::int64_t Seek(std::int64_t offset) override;
  std::int64_t SeekCurrent(std::int64_t delta) override;
  std::int64_t SeekEnd(std::int64_t delta) override;

  void IOCTL(io_request& request) override;

private:
  std::int64_t CheckSeek(std::int64_t position,
                         Common::ErrorLocation where = Common::ErrorLocation::Here());
  void CheckWrite(int result, Common::ErrorLocation where = Common::ErrorLocation::Here());
  void PassThrough(FileSystem::RawIoctlRequest& request) const;
  void SetAppendMode();
  void GetSector(FileSystem::GetSectorRequest& request);
  void GetEntryType(FileSystem::GetEntryTypeRequest& request);
  void GetFileId(FileSystem::GetFileIdRequest& request);

  int Descriptor;
};
