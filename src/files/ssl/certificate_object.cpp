#include "files/ssl/certificate_object.h"

#include <algorithm>
#include <array>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "base/common/hex_bytes.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"
#include "files/ssl/asn1_time.h"
#include "files/ssl/encoding.h"
#include "files/ssl/error.h"

namespace Network {

using Common::Error;

namespace {

constexpr std::size_t OneLineNameSize = 256;
constexpr std::size_t DisplayNameSize = 1024;
constexpr std::size_t TagAndLengthSize = 2;
constexpr int DisplayAttributes[] = {NID_commonName, NID_organizationalUnitName,
                                     NID_organizationName, NID_pkcs9_emailAddress};

std::string_view ViewOf(const ASN1_STRING* text) {
  return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
          static_cast<std::size_t>(ASN1_STRING_length(text))};
}

std::u16string OneLine(const X509_NAME* name) {
  std::array<char, OneLineNameSize> text{};
  X509_NAME_oneline(name, text.data(), text.size());
  return Common::Widen(text.data());
}

X509Handle RestoreCertificate(BytesView der) {
  if (X509Handle certificate = ParseCertificate(der))
    return certificate;
  const Error error = GetSslErrors("CertDeserializer: failed restore certificate from DER data!");
  Common::TraceError(Common::TraceLevel::Warning, error);
  throw error;
}

}  // namespace

CertificateObject::CertificateObject(X509Handle certificate, KeyHandle privateKey,
                                     std::optional<Uri> origin, long verificationResult)
  : Certificate(std::move(certificate)),
    PrivateKey(std::move(privateKey)),
    Origin(std::move(origin)),
    VerificationResult(verificationResult) {}

CertificateObject CertificateObject::Clone() const {
  // Neither object is ever changed, so sharing them is as good as a copy.
  return CertificateObject(Share(Certificate.get()), Share(PrivateKey.get()), Origin);
}

std::u16string CertificateObject::GetDisplayName() const {
  const X509_NAME* subject = X509_get_subject_name(Certificate.get());
  std::array<char, DisplayNameSize> text{};
  for (const int attribute : DisplayAttributes) {
    if (X509_NAME_get_text_by_NID(subject, attribute, text.data(), text.size()) >= 0)
      return Common::Widen(text.data());
  }
  return {};
}

std::u16string CertificateObject::GetSubjectName() const {
  return OneLine(X509_get_subject_name(Certificate.get()));
}

std::u16string CertificateObject::GetIssuerName() const {
  return OneLine(X509_get_issuer_name(Certificate.get()));
}

std::vector<std::u16string> CertificateObject::GetSubjectAltNames() const {
  const std::unique_ptr<GENERAL_NAMES, decltype(&GENERAL_NAMES_free)> names(
      static_cast<GENERAL_NAMES*>(
          X509_get_ext_d2i(Certificate.get(), NID_subject_alt_name, nullptr, nullptr)),
      GENERAL_NAMES_free);

  std::vector<std::u16string> result;
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type != GEN_DNS)
      continue;
    const std::string_view text = ViewOf(name->d.dNSName);
    if (text.find('\0') != text.npos)
      return {};
    result.push_back(Common::Utf8ToUtf16(text));
  }
  return result;
}

CertificateObject::Validity CertificateObject::GetValidity() const {
  return {ConvertTime(*X509_get0_notBefore(Certificate.get())),
          ConvertTime(*X509_get0_notAfter(Certificate.get()))};
}

std::vector<CertificateObject::Extension> CertificateObject::GetExtensions() const {
  std::vector<Extension> result;
  for (int i = 0; i < X509_get_ext_count(Certificate.get()); ++i) {
    X509_EXTENSION* extension = X509_get_ext(Certificate.get(), i);
    std::string_view value = ViewOf(X509_EXTENSION_get_data(extension));
    value.remove_prefix(std::min(value.size(), TagAndLengthSize));
    result.emplace_back(OBJ_nid2sn(OBJ_obj2nid(X509_EXTENSION_get_object(extension))),
                        value.substr(0, value.find('\0')));
  }
  return result;
}

int CertificateObject::GetPublicKeyBits() const {
  if (const EVP_PKEY* key = X509_get0_pubkey(Certificate.get()))
    return EVP_PKEY_get_bits(key);
  ERR_clear_error();
  return -1;
}

bool CertificateObject::IsSelfIssued() const {
  return X509_check_issued(Certificate.get(), Certificate.get()) == X509_V_OK;
}

bool CertificateObject::IsVerified() const {
  return VerificationResult == X509_V_OK;
}

bool CertificateObject::IsTimeInvalid() const {
  return VerificationResult == X509_V_ERR_CERT_NOT_YET_VALID ||
         VerificationResult == X509_V_ERR_CERT_HAS_EXPIRED;
}

Bytes CertificateObject::GetCertificate(Format format) const {
  if (format == Format::Der)
    return CertificateToDer(*Certificate);
  if (format != Format::Pem)
    throw Error(Code::CannotEncodeCertificate);

  std::string pem = CertificateToPem(*Certificate);
  if (PrivateKey)
    pem += PrivateKeyToPem(*PrivateKey);
  return {pem.begin(), pem.end()};
}

Bytes CertificateObject::GetHash() const {
  Bytes hash(SHA_DIGEST_LENGTH);
  if (!X509_digest(Certificate.get(), EVP_sha1(), hash.data(), nullptr))
    throw GetSslErrors("Failed to hash certificate!");
  return hash;
}

std::u16string CertificateObject::GetHashText() const {
  return Common::Widen(Common::BytesToHex(GetHash(), Common::LetterCase::Upper));
}

KeyData CertificateObject::GetPrivateKey() const {
  if (!PrivateKey)
    throw Error(Code::NoPrivateKey);
  return {EVP2KeyType(EVP_PKEY_get_base_id(PrivateKey.get())), PrivateKeyToDer(*PrivateKey)};
}

std::u16string CertificateObject::Path() const {
  if (!Origin)
    throw Error(Code::BadLocation);
  return std::u16string(FileScheme) + u":///" + Origin->GetPath() + u'#' + GetHashText();
}

void CertificateObject::AddToChain(BytesView der) {
  Chain.push_back(CreateCertificateObject(der));
}

CertificateObject CreateCertificateObject(BytesView der) {
  return CertificateObject(RestoreCertificate(der));
}

CertificateObject CreateCertificateObject(BytesView der, const KeyData& privateKey) {
  X509Handle certificate = RestoreCertificate(der);
  KeyHandle key = privateKey.GetKey().empty() ? nullptr : ParsePrivateKey(privateKey);
  return CertificateObject(std::move(certificate), std::move(key));
}

}  // namespace Network
