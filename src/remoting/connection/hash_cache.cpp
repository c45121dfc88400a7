#include "remoting/connection/hash_cache.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/sha.h>

#include "base/common/configuration_folders.h"
#include "base/common/hex_bytes.h"
#include "base/common/text_conversion.h"
#include "base/text_format/message_format.h"
#include "files/file/create_dir.h"
#include "files/file/file_error.h"
#include "files/file/file_system.h"
#include "files/file/io_request.h"
#include "files/file/whole_file.h"
#include "messages/ipc.h"
#include "remoting/connection/dial.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

using Common::Utf8ToUtf16;
using TextFormat::FormatMessage;

std::string HashOf(ByteView certificate) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(certificate.data(), certificate.size(), digest.data());
  return Common::BytesToHex(digest, Common::LetterCase::Lower);
}

/// The prefix by which IPv6 carries an IPv4 address, in the text that an older version of this
/// cache gave the pins of such an address.
constexpr std::string_view MappedPrefix = "::ffff:";

/// One pin file of an endpoint.
struct Pin {
  std::u16string Name;
  /// Read, and renewed, where it exists; never made anew. Older versions kept the pins of an
  /// IPv4 address reached through IPv6 under the mapped form.
  bool IsFormer = false;
};

/// The hash that a pin holds, or none where there is no pin. What is opened is looked at again
/// before it is read, as the name may lead elsewhere by then; and it is opened without waiting, as
/// a pipe would wait for a writer.
std::optional<std::string> Load(rio_dir& cache, const std::u16string& name) {
  const auto entry = cache.GetIterator(name);
  if (!entry) {
    if (cache.GetError().GetCode() != FileSystem::Code::NotFound)
      cache.ThrowIfFailed();
    cache.ClearError();
    return std::nullopt;
  }
  // Taken for no pin, a link that leads nowhere would be replaced by a new one, as a first
  // contact; one that leads to another host's pin would hold this host to that one's certificate.
  if (entry->GetType() == entry_type::SymbolicLink)
    throw Error(FileSystem::Code::ReadFailed, FormatMessage(Msg::IpcPinLink, name));
  const auto NotOwnFile = [&] {
    return Error(FileSystem::Code::ReadFailed, FormatMessage(Msg::IpcPinNotOwnFile, name));
  };
  if (entry->GetType() != entry_type::Regular || entry->GetLinkCount() != 1)
    throw NotOwnFile();
  const auto file = cache.OpenFileAtOnce(name, file_locking::Ranges);
  cache.ThrowIfFailed();
  FileSystem::GetEntryTypeRequest kind;
  file->IOCTL(kind);
  file->ThrowIfFailed();
  if (kind.Type != entry_type::Regular)
    throw NotOwnFile();
  const std::string content = FileSystem::ReadToEnd(*file);
  return content.substr(0, content.find('\n'));
}

/// The address as the pins are keyed: an IPv4 address that IPv6 carries is that IPv4 address, so
/// that "[::ffff:127.0.0.1]" is no first contact with a pinned "127.0.0.1".
std::string CanonicalAddress(const std::string& address) {
  in6_addr mapped{};
  if (inet_pton(AF_INET6, address.c_str(), &mapped) != 1 || !IN6_IS_ADDR_V4MAPPED(&mapped))
    return address;
  in_addr carried{};
  std::memcpy(&carried, &mapped.s6_addr[12], sizeof carried);
  std::array<char, INET_ADDRSTRLEN> digits{};
  inet_ntop(AF_INET, &carried, digits.data(), digits.size());
  return digits.data();
}

bool IsIpv4Address(const std::string& address) {
  in_addr parsed{};
  return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

/// The files that hold the endpoint's pins.
std::vector<Pin> GetPins(const Endpoint& endpoint, const std::string& address) {
  const std::string port = '_' + std::to_string(endpoint.Port);
  const std::string canonical = CanonicalAddress(address);
  std::vector<Pin> pins{{Utf8ToUtf16(canonical + port)}};
  if (IsIpv4Address(canonical))
    pins.push_back({Utf8ToUtf16(std::string(MappedPrefix) + canonical + port), true});
  if (endpoint.Name != address && endpoint.Name != canonical && !IsAddress(endpoint.Name))
    pins.push_back({Utf8ToUtf16(endpoint.Name + port)});
  return pins;
}

std::u16string GetCacheFolder() {
  const std::string settings = Common::GetUserConfigurationFolder();
  if (settings.empty())
    throw Error(Code::HashCacheFailed, Msg::IpcNoHomeFolder);
  return Utf8ToUtf16(settings + "/hash_cache");
}

Error CacheFailed(const std::u16string& folder, const Error& cause) {
  return Error(Code::HashCacheFailed, FormatMessage(Msg::IpcHashCacheFailed, folder))
      .SetNested(cause);
}

}  // namespace

void NewPins::Remember() const {
  if (Names.empty())
    return;
  const std::u16string folder = GetCacheFolder();
  try {
    const std::unique_ptr<rio_dir> cache = FileSystem::OpenDirectory(folder);
    CreateDirRecursive(*cache).ThrowIfFailed();
    for (const std::u16string& name : Names)
      FileSystem::ReplaceFile(*cache, name, Hash + '\n');
  } catch (const Error& cause) {
    throw CacheFailed(folder, cause);
  }
}

NewPins CheckPins(const Endpoint& endpoint, const std::string& address, ByteView certificate,
                  bool renew) {
  NewPins unpinned;
  unpinned.Hash = HashOf(certificate);
  const std::u16string folder = GetCacheFolder();
  bool changed = false;
  try {
    const std::unique_ptr<rio_dir> cache = FileSystem::OpenDirectory(folder);
    for (const Pin& pin : GetPins(endpoint, address)) {
      const std::optional<std::string> known = Load(*cache, pin.Name);
      changed = changed || (known && known != unpinned.Hash);
      if (known != unpinned.Hash && (known || !pin.IsFormer))
        unpinned.Names.push_back(pin.Name);
    }
  } catch (const Error& cause) {
    throw CacheFailed(folder, cause);
  }
  if (changed && !renew) {
    throw Error(Code::CertificateChanged,
                FormatMessage(Msg::IpcCertificateChanged, Utf8ToUtf16(endpoint.Name),
                              Utf8ToUtf16(unpinned.Hash)));
  }
  return unpinned;
}

bool IsOtherCertificateRemembered(const Endpoint& endpoint, ByteView certificate) {
  const std::string hash = HashOf(certificate);
  const std::u16string folder = GetCacheFolder();
  try {
    const std::unique_ptr<rio_dir> cache = FileSystem::OpenDirectory(folder);
    for (const Pin& pin : GetPins(endpoint, endpoint.Name)) {
      const std::optional<std::string> known = Load(*cache, pin.Name);
      if (known && known != hash)
        return true;
    }
    return false;
  } catch (const Error& cause) {
    throw CacheFailed(folder, cause);
  }
}

}  // namespace Ipc
