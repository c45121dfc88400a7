#include "files/ssl/certificate_object.h"

#include <gmock/gmock.h>
#include <openssl/x509v3.h>

#include "files/ssl/asn1_time.h"
#include "files/ssl/error.h"
#include "files/ssl/rsa_key_pair.h"
#include "tests/files/ssl/sample_certificates.h"
#include "tests/support/errors.h"

namespace Network {
namespace {

using namespace std::string_view_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

const unsigned char* Raw(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

CertificateObject WithExtension(int nid, std::string_view content) {
  return Reissue([&](X509* certificate) {
    X509_EXTENSION* extension =
        X509_get_ext(certificate, X509_get_ext_by_NID(certificate, nid, -1));
    ASN1_OCTET_STRING_set(X509_EXTENSION_get_data(extension), Raw(content),
                          static_cast<int>(content.size()));
  });
}

TEST(CertificateObject, TellsWhatTheCertificateSays) {
  const CertificateObject vault = CreateCertificateObject(CertificateToDer(*ReadVault()));

  EXPECT_EQ(vault.GetDisplayName(), u"vault");
  EXPECT_EQ(vault.GetSubjectName(), u"/O=Example/CN=vault");
  EXPECT_THAT(vault.GetSubjectAltNames(), ElementsAre(u"vault.example", u"backup.example"));
  EXPECT_EQ(vault.GetValidity().NotBefore, 1'798'304'739'000);
  EXPECT_EQ(vault.GetValidity().NotAfter, 4'951'904'739'000);
  EXPECT_EQ(vault.GetHashText(), Common::Widen(VaultHash));
  EXPECT_EQ(vault.GetPublicKeyBits(), 256);
  EXPECT_THAT(vault.GetExtensions(), Contains(Pair("nsComment", "hello")));
  EXPECT_TRUE(vault.IsSelfIssued());
  EXPECT_EQ(PemOf(vault), VaultPem);

  EXPECT_ERROR(0x303F0, vault.GetPrivateKey());
  EXPECT_ERROR(0x30406, vault.Path());
  EXPECT_ERROR(0x303F5, vault.GetCertificate(CertificateObject::Format{2}));
}

TEST(CertificateObject, TheDisplayNameFallsBackAlongTheSubject) {
  const auto withSubject = [](std::initializer_list<const char*> fields) {
    return Reissue([&](X509* certificate) {
      X509_NAME* name = X509_NAME_new();
      for (const char* field : fields)
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC, Raw(field), -1, -1, 0);
      X509_set_subject_name(certificate, name);
      X509_NAME_free(name);
    });
  };
  EXPECT_EQ(withSubject({"O", "OU"}).GetDisplayName(), u"OU");
  EXPECT_EQ(withSubject({"L", "emailAddress"}).GetDisplayName(), u"emailAddress");

  const CertificateObject nameless = withSubject({"L"});
  EXPECT_EQ(nameless.GetDisplayName(), u"");
  EXPECT_EQ(nameless.GetIssuerName(), u"/O=Example/CN=vault");
  EXPECT_FALSE(nameless.IsSelfIssued());
}

TEST(CertificateObject, CopesWithCraftedExtensions) {
  const auto namesWithNul = "\x30\x08\x82\x01x\x82\x03y\0z"sv;
  EXPECT_THAT(WithExtension(NID_subject_alt_name, namesWithNul).GetSubjectAltNames(), IsEmpty());
  EXPECT_THAT(WithExtension(NID_netscape_comment, "\x16").GetExtensions(),
              Contains(Pair("nsComment", "")));
}

TEST(CertificateObject, ACloneHasTheKeyButNeitherChainNorVerdict) {
  const CertificateObject keyed = Reissue();
  CertificateObject expired(Share(keyed.GetNativeCertificate()), Share(keyed.GetNativePrivateKey()),
                            {}, X509_V_ERR_CERT_HAS_EXPIRED);
  expired.AddToChain(CertificateToDer(*ReadVault()));
  EXPECT_ERROR(0x30411, expired.AddToChain({}));
  ASSERT_EQ(expired.GetChainOfTrust().size(), 1u);
  EXPECT_EQ(PemOf(expired.GetChainOfTrust()[0]), VaultPem);
  EXPECT_TRUE(expired.IsTimeInvalid());
  EXPECT_FALSE(expired.IsVerified());

  const CertificateObject clone = expired.Clone();
  EXPECT_THAT(clone.GetChainOfTrust(), IsEmpty());
  EXPECT_TRUE(clone.IsVerified());
  EXPECT_EQ(clone.GetPrivateKey().GetAlgorithm(), 6u);
  EXPECT_THAT(PemOf(clone), testing::MatchesRegex(
                                "-----BEGIN CERTIFICATE-----\n.*-----BEGIN PRIVATE KEY-----\n.*"));
}

TEST(CertificateObject, RefusesWhatDoesNotParse) {
  const Bytes der = CertificateToDer(*ReadVault());
  const Common::Error cut =
      Testing::ErrorOf([&] { CreateCertificateObject(BytesView(der).first(100)); });
  EXPECT_EQ(cut.GetCode(), 0x30411u);
  EXPECT_TRUE(cut.GetText().starts_with(
      u"CertDeserializer: failed restore certificate from DER data!: \nerror:"));

  EXPECT_ERROR(0x30411, CreateCertificateObject(der, {KeyData::CRYPT_ALGORITHM_RSA, {1, 2}}));
  EXPECT_ERROR(0x303FC, CreateCertificateObject(der, {KeyData::Algorithm{7}, {1, 2}}));
  EXPECT_FALSE(CreateCertificateObject(der, {KeyData::CRYPT_ALGORITHM_RSA, {}}).HasPrivateKey());

  // The queue has been emptied, and an empty one is still a failure.
  EXPECT_EQ(GetSslErrors("Nothing").GetText(), u"Nothing: \n");
}

TEST(RsaKeyPair, IsAMatchingPkcs1PairWithExponentThree) {
  const auto [privateKey, publicKey] = GenerateRsaKeyPair();

  // The algorithm code; a sequence; a modulus of 2048 bits; the exponent.
  const Bytes blob = publicKey.Serialize();
  EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 13),
            (Bytes{1, 0, 0, 0, 0x30, 0x82, 0x01, 0x08, 0x02, 0x82, 0x01, 0x01, 0x00}));
  EXPECT_EQ(Bytes(blob.end() - 3, blob.end()), (Bytes{0x02, 0x01, 0x03}));

  EXPECT_EQ(privateKey.GetAlgorithm(), 2u);
  EXPECT_EQ(Bytes(privateKey.GetKey().begin() + 4, privateKey.GetKey().begin() + 11),
            (Bytes{0x02, 0x01, 0x00, 0x02, 0x82, 0x01, 0x01}));
  EXPECT_EQ(PublicKeyToDer(*ParsePrivateKey(privateKey)), publicKey.GetKey());
}

std::int64_t Convert(int type, std::string_view text) {
  const std::unique_ptr<ASN1_STRING, decltype(&ASN1_STRING_free)> time(ASN1_STRING_type_new(type),
                                                                       ASN1_STRING_free);
  ASN1_STRING_set(time.get(), text.data(), static_cast<int>(text.size()));
  return ConvertTime(*time);
}

TEST(ConvertTime, CountsMillisecondsOfTheGregorianCalendar) {
  EXPECT_EQ(Convert(V_ASN1_UTCTIME, "491231235959Z"), 2'524'607'999'000);
  EXPECT_EQ(Convert(V_ASN1_UTCTIME, "5001010000Z"), -631'152'000'000);
  EXPECT_EQ(Convert(V_ASN1_UTCTIME, "7001320000"), 2'678'400'000);
  EXPECT_EQ(Convert(V_ASN1_GENERALIZEDTIME, "21000301000000Z"), 4'107'542'400'000);

  for (const auto text : {"700101000", "70010x0000Z", "7013010000Z", "7000010000Z"})
    EXPECT_ERROR(0x30002, Convert(V_ASN1_UTCTIME, text));
  EXPECT_ERROR(0x30002, Convert(V_ASN1_GENERALIZEDTIME, "19700101000"));
  EXPECT_ERROR(0x30002, Convert(V_ASN1_IA5STRING, "19700101000000Z"));
}

}  // namespace
}  // namespace Network
