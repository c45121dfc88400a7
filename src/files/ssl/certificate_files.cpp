#include "files/ssl/certificate_files.h"

#include <openssl/pem.h>

#include "files/file/file_system.h"
#include "files/file/whole_file.h"
#include "files/ssl/error.h"

namespace Network {

using Common::Error;

namespace {

struct PemEntriesDeleter {
  void operator()(STACK_OF(X509_INFO) * entries) const {
    sk_X509_INFO_pop_free(entries, X509_INFO_free);
  }
};

using PemEntries = std::unique_ptr<STACK_OF(X509_INFO), PemEntriesDeleter>;

/// Without it, an encrypted block would make libcrypto ask on the terminal.
int RefusePassword(char* /*buffer*/, int /*size*/, int /*writing*/, void* /*context*/) {
  return -1;
}

PemEntries ReadPemEntries(i_file& file) {
  const std::string text = FileSystem::ReadToEnd(file);
  const BioHandle bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio)
    throw Error(Code::CannotReadFile);
  PemEntries entries(PEM_X509_INFO_read_bio(bio.get(), nullptr, RefusePassword, nullptr));
  if (!entries)
    throw Error(Code::NotPem).SetNested(GetSslErrors("Failed to read PEM data!"));
  return entries;
}

/// `uri` names the entry if it is a file. Devices and pipes are passed over: reading may never end.
void LoadEntry(i_dir& dir, dir_iterator& entry, const Uri& uri, Certificates& found) {
  const entry_type type = entry.GetType();
  if (type == entry_type::Directory) {
    if (const auto inner = dir.OpenDir(entry))
      LoadCertificatesFromDir(*inner, found);
  } else if (type == entry_type::Regular || type == entry_type::SymbolicLink) {
    if (const auto file = dir.OpenFile(entry, file_locking::Ranges))
      LoadCertificatesFromFile(*file, uri, found);
  }
}

}  // namespace

Certificates EnumCertificatesForFileScheme(const Uri& uri) {
  if (uri.GetScheme() != FileScheme)
    throw Error(Code::BadLocation);

  std::u16string_view name = uri.GetPath();
  const auto dir = FileSystem::OpenCurrentDirectory()->OpenParentDir(name);
  if (!dir)
    throw Error(Code::BadLocation);

  Certificates found;
  if (name.empty())
    LoadCertificatesFromDir(*dir, found);
  else if (const auto entry = dir->GetIterator(name))
    LoadEntry(*dir, *entry, uri, found);
  return found;
}

void LoadCertificatesFromDir(i_dir& dir, Certificates& found) {
  for (const auto entry = dir.GetIterator(); entry && !entry->Failed(); entry->Next()) {
    try {
      LoadEntry(dir, *entry, MakeFileUri(dir.GetDirectoryPath() + entry->GetName()), found);
    } catch (const Error&) {
      // One damaged file must not hide the others.
    }
  }
}

void LoadCertificatesFromFile(i_file& file, const Uri& uri, Certificates& found) {
  const PemEntries entries = ReadPemEntries(file);
  const std::u16string& wanted = uri.GetFragment();
  for (int i = 0; i < sk_X509_INFO_num(entries.get()); ++i) {
    const X509_INFO& entry = *sk_X509_INFO_value(entries.get(), i);
    if (!entry.x509)
      continue;
    EVP_PKEY* key = entry.x_pkey ? entry.x_pkey->dec_pkey : nullptr;
    CertificateObject certificate(Share(entry.x509), Share(key), uri);
    if (wanted.empty() || wanted.starts_with(certificate.GetHashText()))
      found.push_back(std::move(certificate));
  }
}

}  // namespace Network
