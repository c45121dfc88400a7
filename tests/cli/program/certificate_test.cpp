// What a host must show to be trusted: a certificate that cannot be forged.

#include <csignal>
#include <filesystem>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/common/hex_bytes.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* object) const { Free(object); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Context = std::unique_ptr<SSL_CTX, Deleter<SSL_CTX, SSL_CTX_free>>;
using Session = std::unique_ptr<SSL, Deleter<SSL, SSL_free>>;

Certificate SelfSigned(EVP_PKEY* key, const EVP_MD* digest) {
  Certificate certificate(X509_new());
  X509* made = certificate.get();
  X509_NAME* name = X509_get_subject_name(made);
  const bool done =
      X509_set_version(made, X509_VERSION_3) && ASN1_INTEGER_set(X509_get_serialNumber(made), 1) &&
      X509_gmtime_adj(X509_getm_notBefore(made), 0) &&
      X509_gmtime_adj(X509_getm_notAfter(made), 3600) &&
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>("weak"), -1, -1, 0) &&
      X509_set_issuer_name(made, name) && X509_set_pubkey(made, key) &&
      X509_sign(made, key, digest);
  if (!done)
    throw std::runtime_error("Failed to make a certificate");
  return certificate;
}

/// A host on 127.0.0.1 that completes the handshake with any certificate, weak ones too, and then
/// hangs up: a client that trusts it would go on to say who it is.
class TlsPeer {
public:
  TlsPeer(Key key, const EVP_MD* digest)
    : OwnKey(std::move(key)), OwnCertificate(SelfSigned(OwnKey.get(), digest)) {
    SSL_CTX_set_security_level(Settings.get(), 0);
    if (!SSL_CTX_use_certificate(Settings.get(), OwnCertificate.get()) ||
        !SSL_CTX_use_PrivateKey(Settings.get(), OwnKey.get()))
      throw std::runtime_error("Failed to set up the peer");

    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    if (bind(Listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(Listener, 4) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("Failed to listen");
    Port = ntohs(address.sin_port);
    Server = std::thread([this] { Serve(); });
  }

  ~TlsPeer() {
    shutdown(Listener, SHUT_RDWR);
    Server.join();
    close(Listener);
  }

  std::string GetHost() const { return "127.0.0.1:" + std::to_string(Port); }
  std::uint16_t GetPort() const { return Port; }

  /// As the hash cache keeps it.
  std::string GetHash() const {
    unsigned char* der = nullptr;
    const int size = i2d_X509(OwnCertificate.get(), &der);
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(der, size, digest.data());
    OPENSSL_free(der);
    return Common::BytesToHex(digest, Common::LetterCase::Lower);
  }

private:
  void Serve() {
    // The client hangs up as soon as it has seen the certificate; writing then must not end the
    // test by SIGPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (int connection; (connection = accept(Listener, nullptr, nullptr)) >= 0;
         close(connection)) {
      const Session session(SSL_new(Settings.get()));
      SSL_set_fd(session.get(), connection);
      if (SSL_accept(session.get()) == 1)
        SSL_shutdown(session.get());
    }
  }

  const Key OwnKey;
  const Certificate OwnCertificate;
  const Context Settings{SSL_CTX_new(TLS_server_method())};
  const int Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::uint16_t Port = 0;
  std::thread Server;
};

struct Weakness {
  const char* Name;
  std::function<Key()> MakeKey;
  const EVP_MD* (*Digest)();
  const char* Reason;
};

void PrintTo(const Weakness& weakness, std::ostream* out) {
  *out << weakness.Name;
}

const Weakness Weaknesses[] = {
    {"Rsa1024", [] { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{1024})); },
     EVP_sha256,
     "its RSA key of 1024 bits gives 80 bits of security, fewer than the 112 required."},
    {"Sha1", [] { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }, EVP_sha1,
     "its signature with SHA1 gives 63 bits of security, fewer than the 112 required."},
};

class WeakCertificate : public CliTest, public testing::WithParamInterface<Weakness> {
protected:
  const TlsPeer Peer{GetParam().MakeKey(), GetParam().Digest()};
  const std::string HashFile =
      Folder / (".config/Halvane/hash_cache/127.0.0.1_" + std::to_string(Peer.GetPort()));
};

TEST_P(WeakCertificate, IsRefusedAtFirstContactAndAfter) {
  const std::string command = "eject tape --tape=T7 --host=" + Peer.GetHost();
  const std::string reason =
      "The certificate of '127.0.0.1' cannot be trusted: " + std::string(GetParam().Reason);

  EXPECT_THAT(Halvcmd(command), FailedWith(0xB9010A, reason));
  EXPECT_FALSE(std::filesystem::exists(HashFile)) << "it is not remembered";

  // As one that was remembered before weak ones were refused.
  Folder.Write(HashFile.substr(Folder.Path().size() + 1), Peer.GetHash() + '\n');
  EXPECT_THAT(Halvcmd(command), FailedWith(0xB9010A, reason));
  EXPECT_THAT(Halvcmd(command + " --renew_hash_cache"), FailedWith(0xB9010A, reason));
}

INSTANTIATE_TEST_SUITE_P(Of, WeakCertificate, testing::ValuesIn(Weaknesses),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace Testing
