/*
 * Pins certificates by their SHA-256 hash, in one small file for each pair of address or name and
 * port. CheckHashCache compares a certificate with the pins and stores it where they allow that,
 * while IsOtherCertificateRemembered only compares. Both take their file names from GetPinNames
 * and read through Load, which tells a missing pin from one that cannot be read.
 */
#include "platform/ipc/connection/hash_cache.h"

#include <array>
#include <optional>
#include <vector>

#include <openssl/sha.h>

#include "core/common/configuration_folders.h"
#include "core/common/hex_bytes.h"
#include "core/common/text_conversion.h"
#include "core/file/create_dir.h"
#include "core/file/file_error.h"
#include "core/file/file_system.h"
#include "core/file/whole_file.h"
#include "messages/ipc.h"
#include "platform/ipc/connection/dial.h"
#include "platform/ipc/wire/errors.h"
#include "text_format/message_format.h"

namespace Ipc {
namespace {

using Common::Utf8ToUtf16;
using TextFormat::FormatMessage;

std::string HashOf(ByteView certificate) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(certificate.data(), certificate.size(), digest.data());
  return Common::BytesToHex(digest, Common::LetterCase::Lower);
}

// Only a missing file counts as no pin. Other failures go on to the caller, so that an unreadable
// pin is not taken for a first contact. An empty file gives an empty string, which matches no
// hash.
std::optional<std::string> Load(rio_dir& cache, const std::u16string& name) {
  try {
    const std::string content = FileSystem::ReadWholeFile(cache, name);
    return content.substr(0, content.find('\n'));
  } catch (const Error& error) {
    if (error.Find(FileSystem::Code::NotFound))
      return std::nullopt;
    throw;
  }
}

/// The files that hold the endpoint's pins.
std::vector<std::u16string> GetPinNames(const Endpoint& endpoint, const std::string& address) {
  const std::string port = '_' + std::to_string(endpoint.Port);
  // The name "nas" at port 5000 gives two files, one for the address it led to and "nas_5000". An
  // endpoint written as an address gives just one.
  std::vector<std::u16string> names{Utf8ToUtf16(address + port)};
  if (endpoint.Name != address && !IsAddress(endpoint.Name))
    names.push_back(Utf8ToUtf16(endpoint.Name + port));
  return names;
}

std::u16string GetCacheFolder() {
  const std::string settings = Common::GetUserConfigurationFolder();
  if (settings.empty())
    throw Error(Code::HashCacheFailed, Msg::IpcNoHomeFolder);
  return Utf8ToUtf16(settings + "/hash_cache");
}

/// Whether `hash` is the remembered one, after remembering it where that is allowed.
bool Remember(const std::vector<std::u16string>& names, const std::string& hash, bool renew) {
  // Outside the try block, so that a missing home folder is reported as itself and not as a cause.
  const std::u16string folder = GetCacheFolder();
  try {
    const std::unique_ptr<rio_dir> cache = FileSystem::OpenDirectory(folder);
    std::vector<const std::u16string*> unpinned;
    // The pins are all checked before one is written: if the address is new but the name has
    // another hash, nothing is stored.
    for (const std::u16string& name : names) {
      const std::optional<std::string> known = Load(*cache, name);
      if (known && known != hash && !renew)
        return false;
      // An absent pin differs from every hash, so this collects new pins and, under `renew`,
      // changed ones.
      if (known != hash)
        unpinned.push_back(&name);
    }
    if (unpinned.empty())
      return true;
    // Reached only when there is something to store, so a known endpoint needs no write access.
    CreateDirRecursive(*cache).ThrowIfFailed();
    for (const std::u16string* name : unpinned)
      FileSystem::ReplaceFile(*cache, *name, hash + '\n');
    return true;
  } catch (const Error& cause) {
    throw Error(Code::HashCacheFailed, FormatMessage(Msg::IpcHashCacheFailed, folder))
        .SetNested(cause);
  }
}

}  // namespace

void CheckHashCache(const Endpoint& endpoint, const std::string& address, ByteView certificate,
                    bool renew) {
  const std::string hash = HashOf(certificate);
  if (!Remember(GetPinNames(endpoint, address), hash, renew)) {
    throw Error(
        Code::CertificateChanged,
        FormatMessage(Msg::IpcCertificateChanged, Utf8ToUtf16(endpoint.Name), Utf8ToUtf16(hash)));
  }
}

bool IsOtherCertificateRemembered(const Endpoint& endpoint, ByteView certificate) {
  const std::string hash = HashOf(certificate);
  const std::u16string folder = GetCacheFolder();
  try {
    const std::unique_ptr<rio_dir> cache = FileSystem::OpenDirectory(folder);
    for (const std::u16string& name : GetPinNames(endpoint, endpoint.Name)) {
      const std::optional<std::string> known = Load(*cache, name);
      // An absent pin is no other certificate, so an endpoint without pins gives false.
      if (known && known != hash)
        return true;
    }
    return false;
  } catch (const Error& cause) {
    throw Error(Code::HashCacheFailed, FormatMessage(Msg::IpcHashCacheFailed, folder))
        .SetNested(cause);
  }
}

}  // namespace Ipc
