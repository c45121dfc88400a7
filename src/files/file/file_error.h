#pragma once

#include <string_view>

#include "base/common/error.h"

namespace FileSystem {

namespace Code {
inline constexpr Common::ErrorCode ReadFailed = 0x40001;
inline constexpr Common::ErrorCode EndOfFile = 0x40002;
inline constexpr Common::ErrorCode WriteFailed = 0x40003;
inline constexpr Common::ErrorCode DiskFull = 0x40004;
inline constexpr Common::ErrorCode SeekFailed = 0x40005;
inline constexpr Common::ErrorCode OutOfMemory = 0x40006;
inline constexpr Common::ErrorCode OpenFailed = 0x40007;
inline constexpr Common::ErrorCode DeleteFailed = 0x40008;
inline constexpr Common::ErrorCode RenameFailed = 0x40009;
inline constexpr Common::ErrorCode CreateFailed = 0x4000A;
inline constexpr Common::ErrorCode DriveNotReady = 0x4000B;
inline constexpr Common::ErrorCode ReadOnly = 0x4000C;
inline constexpr Common::ErrorCode Corrupted = 0x4000D;
inline constexpr Common::ErrorCode NotSupported = 0x4000E;
inline constexpr Common::ErrorCode Canceled = 0x4000F;
inline constexpr Common::ErrorCode NotFound = 0x40011;
inline constexpr Common::ErrorCode AlreadyExists = 0x40013;
inline constexpr Common::ErrorCode AccessDenied = 0x40014;
inline constexpr Common::ErrorCode LockFailed = 0x40017;
inline constexpr Common::ErrorCode BackupFailed = 0x40019;
inline constexpr Common::ErrorCode RestoreFailed = 0x4001A;
inline constexpr Common::ErrorCode SecurityWriting = 0x40023;
}  // namespace Code

/// The properties that name the native paths of an error (ErrorPaths): one path is "path", two are
/// "path1" and "path2".
inline constexpr std::string_view PathProperty = "path";
inline constexpr std::string_view FirstPathProperty = "path1";
inline constexpr std::string_view SecondPathProperty = "path2";
inline constexpr std::string_view PathProperties[] = {PathProperty, FirstPathProperty,
                                                      SecondPathProperty};

/// The native paths that an error is about, named by the properties above.
struct ErrorPaths {
  std::string_view First = {};
  std::string_view Second = {};
};

/// The chain of `cause`, each native path that it names quoted as a line shows the file that was
/// asked for as `path` (`shown`, where that differs). A path that ends with `path`, as the native
/// form after the working folder does, ends with `shown` instead, and any other, such as that of a
/// new file beside it that is to take its place, is quoted as `shown`. The causes that a file's
/// refusal nests are this program's own, and quote the file as its refusal does.
Common::Error QuotePathsAs(const Common::Error& cause, std::u16string_view path,
                           std::u16string_view shown);

/// An error with one of the codes above and the text that belongs to that code.
Common::Error MakeError(Common::ErrorCode code, const ErrorPaths& paths = {},
                        Common::ErrorLocation where = Common::ErrorLocation::Here());

/// The same with another text.
Common::Error MakeError(Common::ErrorCode code, Common::MessageId text, const ErrorPaths& paths,
                        Common::ErrorLocation where = Common::ErrorLocation::Here());

/// The error of the system call that just failed, with errno as its cause. `code` holds unless
/// errno says something more exact, such as NotFound or AccessDenied.
Common::Error MakePosixError(Common::ErrorCode code, const ErrorPaths& paths = {},
                             Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace FileSystem
