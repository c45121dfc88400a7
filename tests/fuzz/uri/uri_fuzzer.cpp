// The input is a location, in UTF-8.

#include <algorithm>

#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "files/uri/archive_locator.h"
#include "files/uri/backup_address.h"
#include "files/uri/locator_component.h"
#include "files/uri/online_uri.h"
#include "files/uri/uri_parser.h"
#include "files/uri/uri_utility.h"
#include "tests/fuzz/support/target.h"

using namespace Common;
using namespace Fuzz;

namespace {

/// The normal form has a user and a port only beside a host, and an escape can hide a capital.
UriParts GetPlace(const Uri& uri) {
  UriParts parts = uri.GetParts();
  parts.Host = ToAsciiLowerText<char16_t>(parts.Host);
  if (parts.Host.empty()) {
    parts.UserInfo.clear();
    parts.Port = UriParts::NoPort;
  }
  return parts;
}

void CheckNormalForm(std::u16string_view text) {
  UnlessRefused([&] {
    const Uri uri(text);
    Require(GetPlace(Uri(uri.ToString())) == GetPlace(uri), "the normal form names the same place");
  });
}

void CheckQuery(std::u16string_view text) {
  Uri::QueryMap query, reread;
  UnlessRefused([&] { Uri::ParseQuery(text, query); });
  Uri::ParseQuery(Uri::FormatQuery(query), reread);
  Require(reread == query, "a written query reads back");
}

void Classify(std::u16string_view text) {
  NamesSecureZone(text);
  IsTapeLocation(text);
  IsRemovableLocation(text);
  IsOnlineLocation(text);
}

/// A backup's address that the quick reading of its archive's backups takes reads so whole.
void CheckBackupAddress(std::u16string_view text) {
  const std::optional<BackupAddress> backup = ReadBackupAddress(text);
  ReadVaultAddress(text);
  static const VaultAddress listedIn = *ReadVaultAddress(u"/srv/backups");
  Require(!backup || ReadListedBackupAddress(text, listedIn) == backup,
          "a backup's address that names its vault reads so in an archive's listing");
  const std::size_t slash = text.rfind(u'/');
  if (slash == std::u16string_view::npos)
    return;
  const std::u16string_view archive = text.substr(0, slash);
  const std::optional<std::u16string_view> id = BackupAddressReader(archive).IdWithin(text);
  if (!id)
    return;
  Require(
      backup && backup->Id == *id && std::optional(backup->Archive) == ReadArchiveAddress(archive),
      "a backup read as its archive's address and an id reads so whole");
}

/// An archive's name as its address holds it: what is written reads back as the name, and what
/// reads is written so that it reads the same, in an archive's address too.
void CheckLocatorComponent(std::u16string_view text) {
  if (const std::optional<std::u16string> written = WriteLocatorComponent(text)) {
    Require(ReadLocatorComponent(*written) == text, "a name written reads as itself");
    const std::optional<ArchiveAddress> archive =
        ReadArchiveAddress(u"/srv/backups#arl:/vault/machine/" + *written);
    Require(archive && archive->Locator[2] == text, "a name written reads so in an address");
  }
  if (const std::optional<std::u16string> name = ReadLocatorComponent(text)) {
    if (const std::optional<std::u16string> written = WriteLocatorComponent(*name))
      Require(ReadLocatorComponent(*written) == name, "a name read is written as it reads");
  }
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  UnlessRefused([&] { URIParser::Parse(input); });

  // A text ends at a NUL, also at one that was written as an overlong sequence.
  const std::u16string text = Utf8ToUtf16(input).c_str();
  CheckNormalForm(text);
  CheckQuery(text);
  Classify(text);
  ParseArchiveLocator(text);
  CheckBackupAddress(text);
  CheckLocatorComponent(text);
  UnlessRefused([&] { OnlineUri::AddAccount(text, {u"account", 2}); });
  UnlessRefused([&] {
    Require(Uri::DecodeText(Uri::EncodeSymbols(text, Uri::KeepNothing)) == text,
            "decoding undoes encoding");
  });
}
