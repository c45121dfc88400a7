#pragma once

#include <optional>

#include "files/ssl/certificate_files.h"

namespace Network {

/// Certificates kept as ".pem" files. The store's folder is its URI's path up to the last "/", so
/// the URI of a folder ends with one. Failures are thrown as `Common::Error`.
class CertificateFileStore {
public:
  enum class IfMissing { Fail, Create };

  /// Reads what `uri` names; see `EnumCertificatesForFileScheme`.
  explicit CertificateFileStore(Uri uri, IfMissing ifMissing = IfMissing::Fail);

  const Uri& GetUri() const { return Location; }

  /// What was found at construction. Installing and removing do not change it.
  const Certificates& GetCertificates() const { return Found; }
  /// What is there now.
  Certificates EnumCertificates() const { return EnumCertificatesForFileScheme(Location); }

  /// Writes the key, if any, and the certificate into one file that only its owner can read. It is
  /// called `name`, by default the certificate's hash, and ".pem"; a name that would lead out of
  /// the folder is refused. An existing file is replaced whole or, on failure, left as it was.
  CertificateObject InstallCertificate(BytesView der, const std::optional<KeyData>& privateKey = {},
                                       std::optional<std::u16string_view> name = {});

  /// Deletes every file that holds the certificate with this SHA-1 hash, and throws if one of them
  /// stays. Finding none is not an error.
  void RemoveCertificate(BytesView hash);

private:
  Uri Location;
  Certificates Found;
};

}  // namespace Network
