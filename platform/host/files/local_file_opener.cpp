#include "platform/host/files/local_file_opener.h"

#include <algorithm>

#include "core/common/format.h"
#include "core/file/file_system.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "messages/command_utils.h"
#include "messages/host.h"
#include "platform/host/error_codes.h"

namespace Host {
namespace {

bool IsSchemeCharacter(char16_t symbol) {
  return CommandLine::Utils::IsIdentifier({&symbol, 1}) || symbol == u'+' || symbol == u'-' ||
         symbol == u'.';
}

/// The error names only the scheme, as the rest may hold a password.
void RequireLocalPath(std::u16string_view location) {
  const std::u16string_view scheme(location.begin(),
                                   std::ranges::find_if_not(location, IsSchemeCharacter));
  if (!scheme.empty() && location.substr(scheme.size()).starts_with(u":/"))
    throw Common::Error(Code::NotLocalFile, Format(Msg::OnlyLocalFiles, scheme));
}

template <typename Opener>
auto OpenLocalFile(std::u16string_view path, Opener open) {
  RequireLocalPath(path);
  const auto folder = FileSystem::OpenCurrentDirectory();
  auto file = open(*folder);
  if (!file) {
    throw Common::Error(Code::FileNotOpened, Format(Msg::CannotOpenFile, path))
        .SetNested(folder->TakeError());
  }
  return file;
}

}  // namespace

std::unique_ptr<i_file> LocalFileOpener::OpenForReading(std::u16string_view location,
                                                        const Common::Credentials&) {
  return OpenLocalFile(
      location, [&](rio_dir& folder) { return folder.OpenFile(location, file_locking::Ranges); });
}

std::unique_ptr<o_file> LocalFileOpener::OpenForWriting(std::u16string_view location,
                                                        const Common::Credentials&) {
  return OpenLocalFile(
      location, [&](o_dir& folder) { return folder.Create(location, file_locking::Ranges); });
}

}  // namespace Host
