// The requests of file_object::IOCTL: what only some files and directories can do.
// The backup and the restore of an entry are in backup/requests.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file/entry_type.h"

/// A request is known by a code of four characters.
struct io_request {
  /// This request if it is a `Request`, else null.
  template <class Request>
  Request* As() {
    return Code == Request::OwnCode ? static_cast<Request*>(this) : nullptr;
  }

  std::uint64_t Code;
};

namespace FileSystem {

/// The characters of a request code, the first in the lowest byte.
consteval std::uint64_t FourCc(const char (&name)[5]) {
  return name[0] | name[1] << 8 | name[2] << 16 | name[3] << 24;
}

template <std::uint64_t RequestCode>
struct RequestWithCode : io_request {
  static constexpr std::uint64_t OwnCode = RequestCode;

  RequestWithCode() : io_request{RequestCode} {}
};

/// In milliseconds since 1970. POSIX has no extra time.
struct FileTimes {
  std::uint64_t Modification = 0;
  std::uint64_t Extra = 0;
  std::uint64_t Access = 0;
};

// Requests to a file.

/// Asks where on the disk the current position lies, in sectors of 512 bytes.
struct GetSectorRequest : RequestWithCode<FourCc("GSEC")> {
  static constexpr std::uint64_t Hole = ~std::uint64_t{0};

  std::uint64_t Sector = 0;
  std::uint64_t SectorsLeftInBlock = 0;
};

/// Passes an ioctl through. Its outcome is in the last two fields, not in the error state.
struct RawIoctlRequest : RequestWithCode<FourCc("UIOC")> {
  std::uint32_t Request = 0;
  std::uint64_t Argument = 0;
  int Result = 0;
  int ErrorNumber = 0;
};

/// Asks what kind of entry the open file is: a regular file, a device, a pipe...
struct GetEntryTypeRequest : RequestWithCode<FourCc("GTYP")> {
  entry_type Type = entry_type::OtherWithContent;
};

/// Asks which file the open one is: the names of one file, links too, give the same pair.
struct GetFileIdRequest : RequestWithCode<FourCc("GFID")> {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
};

struct SetAppendModeRequest : RequestWithCode<FourCc("SAMI")> {};

struct GetInodeFlagsRequest : RequestWithCode<FourCc("GUFL")> {
  std::uint32_t Flags = 0;
};

struct SetInodeFlagsRequest : RequestWithCode<FourCc("SUFL")> {
  std::uint32_t Flags = 0;
};

struct SetFileTimesRequest : RequestWithCode<FourCc("SFTM")> {
  FileTimes Times;
};

/// Punches a hole. The size of the file stays.
struct DeallocateRequest : RequestWithCode<FourCc("SDAT")> {
  std::uint64_t Offset = 0;
  std::uint64_t Length = 0;
};

/// Item flags belong to other kinds of storage: POSIX objects know none of their three requests.
struct SetFileItemFlagsRequest : RequestWithCode<FourCc("SMUF")> {
  std::uint32_t Flags = 0;
};

// Requests to a directory.

struct GetItemFlagsRequest : RequestWithCode<FourCc("GMFN")> {
  std::u16string_view Name;
  std::uint32_t Flags = 0;
};

struct SetItemFlagsRequest : RequestWithCode<FourCc("SMFN")> {
  std::u16string_view Name;
  std::uint32_t Flags = 0;
};

/// Not supported for a symbolic link.
struct SetEntryTimesRequest : RequestWithCode<FourCc("STME")> {
  std::u16string_view Name;
  FileTimes Times;
};

/// Asks for the device that holds the directory, or its nearest ancestor that exists.
struct GetDeviceRequest : RequestWithCode<FourCc("GSYP")> {
  std::u16string Path;
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
};

/// Asks for the name of the file system in upper case; that of an unknown one is empty.
struct GetFileSystemTypeRequest : RequestWithCode<FourCc("GFST")> {
  std::u16string Name;
};

}  // namespace FileSystem
