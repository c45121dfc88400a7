// Owning pointers to libcrypto's objects, for headers that do not want to include its own.

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct bio_st;
struct evp_pkey_st;
struct x509_st;

namespace Network {

using Bytes = std::vector<std::uint8_t>;
using BytesView = std::span<const std::uint8_t>;

struct SslDeleter {
  void operator()(bio_st* bio) const;
  void operator()(evp_pkey_st* key) const;
  void operator()(x509_st* certificate) const;
};

using BioHandle = std::unique_ptr<bio_st, SslDeleter>;
using KeyHandle = std::unique_ptr<evp_pkey_st, SslDeleter>;
using X509Handle = std::unique_ptr<x509_st, SslDeleter>;

/// Another owner of the same object; null for null.
KeyHandle Share(evp_pkey_st* key);
X509Handle Share(x509_st* certificate);

}  // namespace Network
