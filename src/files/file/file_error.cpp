/*
 * Builds the errors of the file library: a code picks its text from a table, the paths become
 * properties, and for a failed system call errno may replace the code by a more exact one. A
 * finished chain of errors can also be rebuilt with its paths quoted in another form.
 */
#include "files/file/file_error.h"

#include <cerrno>
#include <string>
#include <vector>

#include "base/common/safe_assert.h"
#include "base/common/text_conversion.h"
#include "messages/file.h"

namespace FileSystem {
namespace {

using Common::Error;
using Common::ErrorCode;

struct CodeText {
  ErrorCode Code;
  Common::MessageId Text;
};

// A code that is to be passed to MakeError without a text needs a row here.
constexpr CodeText Texts[] = {
    {Code::ReadFailed, Msg::FileReadFailed},
    {Code::EndOfFile, Msg::FileEndOfFile},
    {Code::WriteFailed, Msg::FileWriteFailed},
    {Code::DiskFull, Msg::FileDiskFull},
    {Code::SeekFailed, Msg::FileSeekFailed},
    {Code::OutOfMemory, Msg::FileOutOfMemory},
    {Code::OpenFailed, Msg::FileOpenFailed},
    {Code::DeleteFailed, Msg::FileDeleteFailed},
    {Code::RenameFailed, Msg::FileRenameFailed},
    {Code::CreateFailed, Msg::FileCreateFailed},
    {Code::DriveNotReady, Msg::FileDriveNotReady},
    {Code::ReadOnly, Msg::FileReadOnly},
    {Code::Corrupted, Msg::FileCorrupted},
    {Code::NotSupported, Msg::FileNotSupported},
    {Code::Canceled, Msg::FileCanceled},
    {Code::NotFound, Msg::FileNotFound},
    {Code::AlreadyExists, Msg::FileAlreadyExists},
    {Code::AccessDenied, Msg::FileAccessDenied},
    {Code::LockFailed, Msg::FileLockFailed},
    {Code::BackupFailed, Msg::FileBackupFailed},
    {Code::RestoreFailed, Msg::FileRestoreFailed},
    {Code::SecurityWriting, Msg::FileSecurityWriting},
};

Common::MessageId TextOf(ErrorCode code) {
  for (const CodeText& row : Texts) {
    if (row.Code == code)
      return row.Text;
  }
  // The negated literal is false, so an unlisted code trips the assertion. Where execution goes
  // on, it gets the text of NotSupported.
  SAFE_ASSERT(!"not a code of the file library");
  return Msg::FileNotSupported;
}

// An errno without a case keeps the caller's code: EIO after a read that passed ReadFailed stays
// ReadFailed.
ErrorCode CodeOfErrno(int errorNumber, ErrorCode fallback) {
  switch (errorNumber) {
    case EPERM:
    case EACCES:
    case ETXTBSY:
      return Code::AccessDenied;
    case ENOENT:
      return Code::NotFound;
    case ENOMEM:
      return Code::OutOfMemory;
    case EBUSY:
    case ENODEV:
    case ENOMEDIUM:
      return Code::DriveNotReady;
    case EEXIST:
      return Code::AlreadyExists;
    case ENOSPC:
      return Code::DiskFull;
    case EROFS:
      return Code::ReadOnly;
    // On Linux ENOTSUP has the same value, so a second case for it would not compile.
    case EOPNOTSUPP:
      return Code::NotSupported;
    default:
      return fallback;
  }
}

}  // namespace

Error MakeError(ErrorCode code, const ErrorPaths& paths, Common::ErrorLocation where) {
  return MakeError(code, TextOf(code), paths, where);
}

Error MakeError(ErrorCode code, Common::MessageId text, const ErrorPaths& paths,
                Common::ErrorLocation where) {
  Error error(code, text, where);
  // A second path given alone is stored as "path2", with neither "path" nor "path1" beside it.
  if (!paths.First.empty())
    error.SetProperty(paths.Second.empty() ? PathProperty : FirstPathProperty,
                      std::string(paths.First));
  if (!paths.Second.empty())
    error.SetProperty(SecondPathProperty, std::string(paths.Second));
  return error;
}

Error MakePosixError(ErrorCode code, const ErrorPaths& paths, Common::ErrorLocation where) {
  // Saved first, because the calls below may change errno.
  const int errorNumber = errno;
  // For EACCES, OpenFailed becomes AccessDenied, but LockFailed stays the code, so that callers
  // can still recognise a lock that is held.
  const ErrorCode exact = CodeOfErrno(errorNumber, code);
  // The system may report a lock that someone else holds as a denied access.
  const bool keepsCode = code == Code::LockFailed && exact == Code::AccessDenied;
  return AddPosixError(MakeError(keepsCode ? code : exact, TextOf(exact), paths, where),
                       errorNumber);
}

Error QuotePathsAs(const Error& cause, std::u16string_view path, std::u16string_view shown) {
  if (path == shown)
    return cause;
  // The chain is walked from the outside in but rebuilt from the inside out, since each link needs
  // its finished nested error. A cause that holds no error gives an empty one back.
  std::vector<Error> links;
  for (Error link = cause; link; link = link.GetNested())
    links.push_back(link);
  const std::string typed = Common::Utf16ToUtf8(path);
  const std::string shownText = Common::Utf16ToUtf8(shown);
  Error quoted;
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    Error own = *link;
    for (const std::string_view name : PathProperties) {
      const char* const value = own.GetNarrowProperty(name);
      if (value == nullptr)
        continue;
      const std::string_view native(value);
      // With `path` "a.txt" and `shown` "b.txt", "/home/a.txt" keeps its first 11 - 5 = 6
      // characters and becomes "/home/b.txt", while "/home/new" becomes just "b.txt". The new
      // string is complete before SetProperty runs, so `native` is not read after the property
      // changes.
      own.SetProperty(name,
                      native.ends_with(typed)
                          ? std::string(native.substr(0, native.size() - typed.size())) + shownText
                          : shownText);
    }
    quoted = std::move(own.SetNested(quoted));
  }
  return quoted;
}

}  // namespace FileSystem
