#include "platform/ipc/connection/hash_cache.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <openssl/sha.h>
#include <unistd.h>

#include "core/common/configuration_folders.h"
#include "core/common/safe_close.h"
#include "core/common/text_conversion.h"
#include "messages/ipc.h"
#include "platform/ipc/wire/errors.h"
#include "text_format/message_format.h"

namespace Ipc {
namespace {

namespace fs = std::filesystem;
using Common::Descriptor;
using Common::Utf8ToUtf16;
using TextFormat::FormatMessage;

constexpr std::size_t HashTextSize = 2 * SHA256_DIGEST_LENGTH;

Error CacheError(const fs::path& path, int errnoValue,
                 Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  const auto text = FormatMessage(Msg::IpcHashCacheFailed, Utf8ToUtf16(path.native()));
  return AddPosixError(Error(Code::HashCacheFailed, text, where), errnoValue);
}

std::string HashOf(ByteView certificate) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(certificate.data(), certificate.size(), digest.data());
  std::string text;
  for (const unsigned char byte : digest)
    text += {Digits[byte / 16], Digits[byte % 16]};
  return text;
}

fs::path PathOf(const Endpoint& endpoint) {
  const fs::path folder = Common::GetUserConfigurationFolder();
  if (folder.empty())
    throw CacheError("$HOME", ENOENT);
  return folder / "hash_cache" / (endpoint.Name + '_' + std::to_string(endpoint.Port));
}

std::optional<std::string> Load(const fs::path& path) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file && errno == ENOENT)
    return std::nullopt;
  std::string hash(HashTextSize, '\0');
  if (!file || read(file.Get(), hash.data(), hash.size()) < 0)
    throw CacheError(path, errno);
  return hash;
}

/// Another run that reads the file meanwhile finds the old hash or the new, never half of one.
void Store(const fs::path& path, const std::string& hash) {
  std::error_code failure;
  fs::create_directories(path.parent_path(), failure);
  if (failure)
    throw CacheError(path, failure.value());

  std::string temporary = path.parent_path() / ".XXXXXX";
  const Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
  if (!file)
    throw CacheError(path, errno);
  const std::string line = hash + '\n';
  if (write(file.Get(), line.data(), line.size()) == std::ssize(line) && fsync(file.Get()) == 0 &&
      rename(temporary.c_str(), path.c_str()) == 0)
    return;
  const Error error = CacheError(path, errno);
  unlink(temporary.c_str());
  throw error;
}

}  // namespace

void CheckHashCache(const Endpoint& endpoint, ByteView certificate, bool renew) {
  const fs::path path = PathOf(endpoint);
  const std::string hash = HashOf(certificate);
  const std::optional<std::string> known = Load(path);
  if (known == hash)
    return;
  if (known && !renew) {
    throw Error(
        Code::CertificateChanged,
        FormatMessage(Msg::IpcCertificateChanged, Utf8ToUtf16(endpoint.Name), Utf8ToUtf16(hash)));
  }
  Store(path, hash);
}

}  // namespace Ipc
