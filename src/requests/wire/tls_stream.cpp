#include "requests/wire/tls_stream.h"

#include <cerrno>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>

#include "base/common/immortal.h"
#include "base/common/text_conversion.h"
#include "base/text_format/message_format.h"
#include "files/ssl/encoding.h"
#include "messages/ipc.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

Error TlsError() {
  // Another thread may still be loading the texts of errors: the reason waits for them.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  const char* reason = ERR_reason_error_string(ERR_peek_last_error());
  ERR_clear_error();
  return Error(Code::TlsFailed,
               TextFormat::FormatMessage(Msg::IpcTlsFailed,
                                         Common::Utf8ToUtf16(reason ? reason : "unknown error")));
}

void Check(bool succeeded) {
  if (!succeeded)
    throw TlsError();
}

/// OpenSSL's own socket writer uses write(), which raises SIGPIPE when the peer has gone.
int SendQuietly(BIO* bio, const char* data, int size) {
  BIO_clear_retry_flags(bio);
  const int descriptor = static_cast<const SocketStream*>(BIO_get_data(bio))->GetDescriptor();
  const ssize_t sent = send(descriptor, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent < 0 && (errno == EAGAIN || errno == EINTR))
    BIO_set_retry_write(bio);
  return static_cast<int>(sent);
}

Owned<BIO_METHOD> CreateWriterMethod() {
  Owned<BIO_METHOD> method(BIO_meth_new(BIO_TYPE_SOURCE_SINK, "socket writer"), BIO_meth_free);
  Check(method != nullptr);
  BIO_meth_set_write(method.get(), SendQuietly);
  BIO_meth_set_ctrl(method.get(), [](BIO*, int command, long, void*) -> long {
    return command == BIO_CTRL_FLUSH;
  });
  return method;
}

void Attach(SSL* session, SocketStream& socket) {
  static Common::Immortal<Owned<BIO_METHOD>> writerMethod(CreateWriterMethod());
  SSL_set0_rbio(session, BIO_new_socket(socket.GetDescriptor(), BIO_NOCLOSE));
  SSL_set0_wbio(session, BIO_new(writerMethod->get()));
  Check(SSL_get_rbio(session) && SSL_get_wbio(session));
  BIO_set_data(SSL_get_wbio(session), &socket);
}

Owned<SSL_CTX> CreateContext() {
  // The first use of OpenSSL decides whether it frees itself at exit. That would cost each run of a
  // command about a millisecond, and could pull it away from threads that still use it.
  KeepTlsUsableAtExit();
  Owned<SSL_CTX> context(SSL_CTX_new(TLS_method()), SSL_CTX_free);
  Check(context && SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION));
  // Frames carry their own length, so an end without a closing alert hides nothing.
  SSL_CTX_set_options(context.get(),
                      SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET | SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE);
  // Records are read as many at a time as have come, rather than a header and then a body, each
  // with a call of its own. Readers read until they are told to wait, so none is left buffered.
  SSL_CTX_set_read_ahead(context.get(), 1);
  SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_OFF);
  SSL_CTX_set_num_tickets(context.get(), 0);
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(
      context.get(), [](X509_STORE_CTX*, void*) { return 1; }, nullptr);
  return context;
}

/// What the first handshake as a client needs before it meets its peer, made ahead of it.
struct Opening {
  /// Null when the context was there before.
  Owned<SSL_CTX> Context{nullptr, SSL_CTX_free};
  std::exception_ptr ContextFailure;
  /// A client that shows no identity, and has written its first flight.
  Owned<SSL> Session{nullptr, SSL_free};
  std::string FirstFlight;
  std::exception_ptr SessionFailure;
};

/// Has the client write its first flight into memory, where the socket takes it from.
void WriteFirstFlight(SSL_CTX* context, Opening& opening) {
  opening.Session.reset(SSL_new(context));
  Check(opening.Session != nullptr);
  SSL* session = opening.Session.get();
  SSL_set_bio(session, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
  Check(SSL_get_rbio(session) && SSL_get_wbio(session));
  SSL_set_connect_state(session);
  ERR_clear_error();
  const int result = SSL_do_handshake(session);
  // Nothing can have come in, so a client that has not failed waits for it.
  if (SSL_get_error(session, result) != SSL_ERROR_WANT_READ)
    throw TlsError();
  char* flight = nullptr;
  const long size = BIO_get_mem_data(SSL_get_wbio(session), &flight);
  Check(size > 0);
  opening.FirstFlight.assign(flight, static_cast<std::size_t>(size));
}

/// OpenSSL makes its readers of keys when it first reads one, as a client does with the certificate
/// in its peer's answer to the first flight. Failing here only leaves that work to the reading,
/// which reports its own failures.
void PrepareKeyReaders() {
  EVP_PKEY* key = nullptr;
  OSSL_DECODER_CTX_free(OSSL_DECODER_CTX_new_for_pkey(&key, "DER", "SubjectPublicKeyInfo", nullptr,
                                                      EVP_PKEY_PUBLIC_KEY, nullptr, nullptr));
  ERR_clear_error();
}

/// Makes the context, unless `context` is given, and then a client's first flight.
void MakeOpening(SSL_CTX* context, Opening& opening) {
  // The settings first: what a context would load before them is loaded meanwhile by the thread
  // that started this one. A failure is the context's to report: OpenSSL gives its own start the
  // same result.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  if (!context) {
    try {
      opening.Context = CreateContext();
      context = opening.Context.get();
    } catch (...) {
      opening.ContextFailure = std::current_exception();
      return;
    }
  }
  try {
    WriteFirstFlight(context, opening);
  } catch (...) {
    opening.Session.reset();
    opening.SessionFailure = std::current_exception();
  }
  ERR_clear_error();
}

/// A new thread is queued on the processor of the thread that starts it. There it either runs
/// first, or waits until that one yields, which can be after all the work that it was to do
/// alongside. So both keep it off that processor, whichever of them runs first.
template <typename Work>
std::thread StartAside(Work work) {
  cpu_set_t elsewhere;
  const int here = sched_getcpu();
  const bool aside = here >= 0 && sched_getaffinity(0, sizeof elsewhere, &elsewhere) == 0 &&
                     CPU_ISSET(here, &elsewhere) && CPU_COUNT(&elsewhere) > 1;
  if (aside)
    CPU_CLR(here, &elsewhere);
  std::thread thread([aside, elsewhere, work = std::move(work)]() mutable {
    if (aside)
      sched_setaffinity(0, sizeof elsewhere, &elsewhere);
    work();
  });
  if (aside)
    pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere);
  return thread;
}

/// The process's one context, made when it is first needed or ahead of that, and a client made
/// ahead with it.
class Contexts {
public:
  SSL_CTX* Get() {
    std::unique_lock lock(Mutex);
    Wait(lock);
    if (!Context) {
      if (Made.ContextFailure)
        std::rethrow_exception(std::exchange(Made.ContextFailure, nullptr));
      Context = CreateContext();
    }
    return Context.get();
  }

  void BeginAhead(std::function<void()> then) {
    const std::lock_guard lock(Mutex);
    if (Making || Made.Session || Made.ContextFailure)
      return;
    Making = true;
    // Left to itself: nothing waits for what follows the opening, and the opening is waited for
    // through Ready.
    StartAside([this, context = Context.get(), then = std::move(then)] {
      Opening made;
      MakeOpening(context, made);
      {
        const std::lock_guard done(Mutex);
        Made = std::move(made);
        Making = false;
      }
      Ready.notify_all();
      if (then)
        then();
    }).detach();
  }

  /// Drops the client that no stream took.
  void EndAhead() {
    std::unique_lock lock(Mutex);
    Wait(lock);
    Made.Session.reset();
    Made.FirstFlight.clear();
    Made.SessionFailure = nullptr;
  }

  /// Null when none was made ahead, or another stream took it.
  Owned<SSL> TakeClient(std::string& firstFlight) {
    // The context first, so that its failure comes first, as it would have.
    Get();
    std::unique_lock lock(Mutex);
    Wait(lock);
    if (Made.SessionFailure)
      std::rethrow_exception(std::exchange(Made.SessionFailure, nullptr));
    firstFlight = std::move(Made.FirstFlight);
    return std::move(Made.Session);
  }

private:
  /// Until the maker has made the opening, which it hands over whole.
  void Wait(std::unique_lock<std::mutex>& lock) {
    Ready.wait(lock, [this] { return !Making; });
    if (Made.Context)
      Context = std::move(Made.Context);
  }

  std::mutex Mutex;
  std::condition_variable Ready;
  bool Making = false;
  Owned<SSL_CTX> Context{nullptr, SSL_CTX_free};
  Opening Made;
};

Contexts& GetContexts() {
  static Common::Immortal<Contexts> contexts;
  return *contexts;
}

SSL* CreateSession() {
  SSL* session = SSL_new(GetContexts().Get());
  Check(session != nullptr);
  return session;
}

void Present(SSL* session, const Network::CertificateObject& identity) {
  Check(identity.HasPrivateKey() && SSL_use_certificate(session, identity.GetNativeCertificate()) &&
        SSL_use_PrivateKey(session, identity.GetNativePrivateKey()) &&
        SSL_check_private_key(session));
  for (const Network::CertificateObject& issuer : identity.GetChainOfTrust())
    Check(SSL_add1_chain_cert(session, issuer.GetNativeCertificate()));
}

}  // namespace

void OpenTls() {
  // Of all its functions, one that only gives a constant.
  std::ignore = TLS_method();
}

void KeepTlsUsableAtExit() {
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

TlsStream::TlsStream(Common::Descriptor socket, Role role,
                     const Network::CertificateObject* identity, Deadline deadline)
  : Socket(std::move(socket)), Session(nullptr, SSL_free) {
  std::string firstFlight;
  if (role == Role::Client && !identity)
    Session = GetContexts().TakeClient(firstFlight);
  if (Session) {
    SendAll(firstFlight, deadline);
    // While the peer answers it, in the process's first handshake.
    PrepareKeyReaders();
    Attach(Session.get(), Socket);
  } else {
    Session.reset(CreateSession());
    Attach(Session.get(), Socket);
    if (identity)
      Present(Session.get(), *identity);
    if (role == Role::Client)
      SSL_set_connect_state(Session.get());
    else
      SSL_set_accept_state(Session.get());
  }
  ShakeHands(deadline);
}

TlsHeadStart::TlsHeadStart(std::function<void()> then) {
  KeepTlsUsableAtExit();
  GetContexts().BeginAhead(std::move(then));
  // While the maker reads the settings, the part of OpenSSL's start that does not depend on them:
  // the texts of its errors and the names of its ciphers and digests. As above, a failure is
  // reported by the context that needs them.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS |
                          OPENSSL_INIT_ADD_ALL_DIGESTS,
                      nullptr);
}

TlsHeadStart::~TlsHeadStart() {
  GetContexts().EndAhead();
}

TlsStream::~TlsStream() {
  if (SSL_is_init_finished(Session.get()))
    SSL_shutdown(Session.get());
  ERR_clear_error();
}

Bytes TlsStream::GetPeerCertificate() const {
  const X509* certificate = GetNativePeerCertificate();
  return certificate ? Network::CertificateToDer(*certificate) : Bytes();
}

const X509* TlsStream::GetNativePeerCertificate() const {
  return SSL_get0_peer_certificate(Session.get());
}

Stream::Transfer TlsStream::Read(std::span<std::uint8_t> buffer) {
  ERR_clear_error();
  std::size_t count = 0;
  const int result = SSL_read_ex(Session.get(), buffer.data(), buffer.size(), &count);
  return result > 0 ? Transfer{.Count = count} : Explain(result);
}

Stream::Transfer TlsStream::Write(ByteView bytes) {
  ERR_clear_error();
  std::size_t count = 0;
  const int result = SSL_write_ex(Session.get(), bytes.data(), bytes.size(), &count);
  return result > 0 ? Transfer{.Count = count} : Explain(result);
}

void TlsStream::SendAll(std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    const Transfer sent = Socket.Write(AsBytes(bytes));
    if (sent.IsEndOfStream())
      throw Error(Code::ClosedByPeer, Msg::IpcClosedByPeer);
    bytes.remove_prefix(sent.Count);
    if (sent.WaitFor && !WaitUntilReady(GetDescriptor(), sent.WaitFor, deadline))
      throw ConnectTimedOut();
  }
}

void TlsStream::ShakeHands(Deadline deadline) {
  for (;;) {
    ERR_clear_error();
    const int result = SSL_do_handshake(Session.get());
    if (result > 0)
      return;
    const Transfer obstacle = Explain(result);
    if (obstacle.IsEndOfStream())
      throw Error(Code::ClosedByPeer, Msg::IpcClosedByPeer);
    if (!WaitUntilReady(GetDescriptor(), obstacle.WaitFor, deadline))
      throw ConnectTimedOut();
  }
}

Stream::Transfer TlsStream::Explain(int result) {
  const int systemError = errno;
  const int kind = SSL_get_error(Session.get(), result);
  if (kind == SSL_ERROR_WANT_READ)
    return {.WaitFor = POLLIN};
  if (kind == SSL_ERROR_WANT_WRITE)
    return {.WaitFor = POLLOUT};
  if (kind == SSL_ERROR_ZERO_RETURN)
    return {};
  SSL_set_quiet_shutdown(Session.get(), 1);  // nothing may be sent after a fatal error
  throw kind == SSL_ERROR_SYSCALL ? SocketError(systemError) : TlsError();
}

}  // namespace Ipc
