// Reads certificates, with their private keys, from PEM files of any name.

#pragma once

#include <vector>

#include "files/file/dir.h"
#include "files/ssl/certificate_object.h"

namespace Network {

using Certificates = std::vector<CertificateObject>;

/// What a "file" URI names: a folder, a file, or with a hash as the fragment one certificate in a
/// file. A place that does not exist holds none. Throws `Code::BadLocation` for another scheme, and
/// as `LoadCertificatesFromFile` does for a file that is named directly.
Certificates EnumCertificatesForFileScheme(const Uri& uri);

/// Appends those in `dir` and below. An entry that cannot be read adds nothing.
void LoadCertificatesFromDir(i_dir& dir, Certificates& found);

/// Appends those in `file`, which `uri` names; if that has a fragment, only the ones whose hash it
/// starts with. Text outside PEM blocks is skipped; a damaged block throws `Code::NotPem`.
void LoadCertificatesFromFile(i_file& file, const Uri& uri, Certificates& found);

}  // namespace Network
