#include "files/ssl/certificate_file_store.h"

#include <algorithm>

#include <openssl/sha.h>

#include "base/common/safe_assert.h"
#include "files/file/create_dir.h"
#include "files/file/file_error.h"
#include "files/file/file_system.h"
#include "files/file/whole_file.h"
#include "files/ssl/encoding.h"
#include "files/ssl/error.h"
#include "messages/network_ssl.h"

namespace Network {

using Common::Error;

namespace {

constexpr access_rights OwnerOnly{0600};

void RequireFolder(const Uri& uri, CertificateFileStore::IfMissing ifMissing) {
  std::u16string_view path = uri.GetPath();
  const auto folder = FileSystem::OpenCurrentDirectory()->OpenParentDir(path);
  if (!folder)
    return;
  if (const auto entry = folder->GetIterator(); entry && (!entry->Failed() || entry->AtEnd()))
    return;
  if (ifMissing == CertificateFileStore::IfMissing::Fail)
    throw Error(Code::StoreMissing);
  if (const Error failure = CreateDirRecursive(*folder))
    throw Error(Code::CannotCreateStore).SetNested(failure);
}

std::u16string FilePath(const Uri& store, std::u16string_view name) {
  if (name.find(u'/') != name.npos || name.find(u'\0') != name.npos)
    throw Error(Code::BadLocation, name);
  std::u16string path = store.GetPath();
  if (const std::size_t slash = path.rfind(u'/'); slash != path.npos)
    path.resize(slash + 1);
  return path.append(name).append(u".pem");
}

Error DescribeWriteFailure(const Error& cause, bool withKey) {
  if (!cause.Find(FileSystem::Code::WriteFailed) && !cause.Find(FileSystem::Code::DiskFull))
    return Error(Code::BadLocation);
  return withKey ? Error(Code::CannotWriteKey, Msg::SslCannotWriteKey)
                 : Error(Code::CannotWriteCertificate, Msg::SslCannotWriteCertificate);
}

void WriteStoreFile(std::u16string_view path, const x509_st& certificate, const evp_pkey_st* key) {
  const std::string content = (key ? PrivateKeyToPem(*key) : "") + CertificateToPem(certificate);
  try {
    FileSystem::ReplaceFile(*FileSystem::OpenCurrentDirectory(), path, content,
                            {.Rights = OwnerOnly});
  } catch (const Error& cause) {
    throw DescribeWriteFailure(cause, key != nullptr).SetNested(cause);
  }
}

}  // namespace

CertificateFileStore::CertificateFileStore(Uri uri, IfMissing ifMissing)
  : Location(std::move(uri)) {
  if (Location.GetScheme() == FileScheme)
    RequireFolder(Location, ifMissing);
  Found = EnumCertificates();
}

CertificateObject CertificateFileStore::InstallCertificate(
    BytesView der, const std::optional<KeyData>& privateKey,
    std::optional<std::u16string_view> name) {
  X509Handle certificate = ParseCertificate(der);
  if (!certificate)
    throw Error(Code::NotCertificate).SetNested(GetSslErrors("Failed to read DER data!"));
  KeyHandle key = privateKey ? ParsePrivateKey(*privateKey) : nullptr;

  const std::u16string hash = CertificateObject(Share(certificate.get())).GetHashText();
  const std::u16string path = FilePath(Location, name.value_or(hash));
  WriteStoreFile(path, *certificate, key.get());
  return CertificateObject(std::move(certificate), std::move(key), MakeFileUri(path));
}

void CertificateFileStore::RemoveCertificate(BytesView hash) {
  if (hash.empty())
    return;
  SAFE_ASSERT(hash.size() == SHA_DIGEST_LENGTH);

  const auto dir = FileSystem::OpenCurrentDirectory();
  Error firstFailure;
  for (const CertificateObject& certificate : EnumCertificates()) {
    if (!std::ranges::equal(certificate.GetHash(), hash))
      continue;
    dir->Remove(certificate.GetOrigin()->GetPath());
    // A file that holds the certificate twice is gone at the second match.
    if (!firstFailure && !dir->GetError().Find(FileSystem::Code::NotFound))
      firstFailure = dir->GetError();
  }
  firstFailure.ThrowIfFailed();
}

}  // namespace Network
