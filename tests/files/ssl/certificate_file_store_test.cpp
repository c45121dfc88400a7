#include "files/ssl/certificate_file_store.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "tests/files/ssl/sample_certificates.h"
#include "tests/support/errors.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temporary_folder.h"

namespace Network {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct CertificateFileStoreTest : testing::Test {
  Uri UriOf(std::string_view path) const {
    return ParseUri(u"file:///" + Common::Utf8ToUtf16(Folder / path));
  }

  std::vector<std::u16string> HashesAt(std::string_view path) const {
    std::vector<std::u16string> hashes;
    for (const CertificateObject& certificate : EnumCertificatesForFileScheme(UriOf(path)))
      hashes.push_back(certificate.GetHashText());
    return hashes;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder.Path())) {
      if (entry.is_regular_file())
        names.push_back(entry.path().lexically_relative(Folder.Path()));
    }
    return names;
  }

  const Testing::TemporaryFolder Folder;
  const CertificateObject Vault{ReadVault()};
  const CertificateObject Keyed = Reissue();
};

TEST_F(CertificateFileStoreTest, FindsCertificatesInFoldersFilesAndByHash) {
  Folder.Write("sub/both.txt", VaultPem + PemOf(Keyed));
  Folder.Write("notes.pem", "no certificate");
  Folder.Write("empty.pem", "");
  Folder.Write("damaged.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
  ASSERT_EQ(mkfifo((Folder / "pipe").c_str(), 0600), 0);

  for (const auto path : {"", "sub", "sub/both.txt"})
    EXPECT_THAT(HashesAt(path), ElementsAre(Vault.GetHashText(), Keyed.GetHashText())) << path;
  EXPECT_THAT(HashesAt("sub/both.txt#" + VaultHash), ElementsAre(Vault.GetHashText()));
  EXPECT_THAT(HashesAt("sub/both.txt#" + VaultHash.substr(0, 39)), IsEmpty());
  EXPECT_THAT(HashesAt("missing.pem"), IsEmpty());
  EXPECT_ERROR(0x303E9, HashesAt("damaged.pem"));
  EXPECT_ERROR(0x30406, CertificateFileStore(ParseUri(u"store://host/")));
}

TEST_F(CertificateFileStoreTest, CreatesItsFolderOnlyWhenAsked) {
  constexpr auto Create = CertificateFileStore::IfMissing::Create;
  EXPECT_ERROR(0x303F9, CertificateFileStore(UriOf("a/b/")));
  EXPECT_ERROR(0, CertificateFileStore(UriOf("a/b/"), Create));
  EXPECT_ERROR(0, CertificateFileStore(UriOf("a/b/")));

  Folder.Write("file", "");
  EXPECT_ERROR(0x303FA, CertificateFileStore(UriOf("file/b/"), Create));
}

TEST_F(CertificateFileStoreTest, InstallsPrivateFilesThatReadBack) {
  Folder.Write("ключ.pem", "readable by all");
  CertificateFileStore store(UriOf(""));

  const CertificateObject installed = store.InstallCertificate(Vault.GetCertificate());
  store.InstallCertificate(Keyed.GetCertificate(), Keyed.GetPrivateKey(), u"ключ");

  EXPECT_EQ(Folder.Read(VaultHash + ".pem"), VaultPem);
  EXPECT_EQ(Common::Utf16ToUtf8(installed.Path()),
            "file:///" + Folder / VaultHash + ".pem#" + VaultHash);
  EXPECT_THAT(Folder.Read("ключ.pem"), testing::StartsWith("-----BEGIN PRIVATE KEY-----\n"));
  EXPECT_EQ(std::filesystem::status(Folder / "ключ.pem").permissions(),
            std::filesystem::perms{0600});
  EXPECT_THAT(store.GetCertificates(), IsEmpty());

  const CertificateFileStore reread(UriOf("ключ.pem"));
  ASSERT_EQ(reread.GetCertificates().size(), 1u);
  EXPECT_EQ(PemOf(reread.GetCertificates()[0]), PemOf(Keyed));
}

TEST_F(CertificateFileStoreTest, ARefusedInstallChangesNothing) {
  Folder.Write("store/old.pem", VaultPem);
  std::filesystem::create_directory(Folder / "store/taken.pem");
  CertificateFileStore store(UriOf("store/"));
  const Bytes der = Keyed.GetCertificate();
  const KeyData badKey(KeyData::CRYPT_ALGORITHM_RSA, {1, 2});

  EXPECT_ERROR(0x303EC, store.InstallCertificate(Bytes{1, 2}, {}, u"old"));
  EXPECT_ERROR(0x30411, store.InstallCertificate(der, badKey, u"old"));
  EXPECT_ERROR(0x30406, store.InstallCertificate(der, {}, u"../escaped"));
  EXPECT_ERROR(0x30406, store.InstallCertificate(der, {}, u"taken"));

  EXPECT_THAT(Files(), ElementsAre("store/old.pem"));
  EXPECT_EQ(Folder.Read("store/old.pem"), VaultPem);
}

TEST_F(CertificateFileStoreTest, AFailedWriteKeepsTheOldFile) {
  Folder.Write("old.pem", VaultPem);
  CertificateFileStore store(UriOf(""));
  const Common::Error error = [&] {
    const Testing::FileSizeLimit limit(16);
    return Testing::ErrorOf([&] { store.InstallCertificate(Keyed.GetCertificate(), {}, u"old"); });
  }();

  EXPECT_EQ(error.GetCode(), 0x307D1u) << error;
  EXPECT_EQ(error.GetText(), u"Failed to write certificate object.");
  EXPECT_THAT(Files(), ElementsAre("old.pem"));
  EXPECT_EQ(Folder.Read("old.pem"), VaultPem);
}

TEST_F(CertificateFileStoreTest, RemovesEveryFileThatHoldsTheCertificate) {
  Folder.Write("a", PemOf(Keyed));
  Folder.Write("a#twice.pem", VaultPem + VaultPem);
  Folder.Write("sub/b.pem", VaultPem);
  CertificateFileStore store(UriOf(""));

  store.RemoveCertificate({});
  store.RemoveCertificate(Vault.GetHash());

  EXPECT_THAT(Files(), ElementsAre("a"));
}

}  // namespace
}  // namespace Network
