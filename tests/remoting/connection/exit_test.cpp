// OpenSSL must outlive the process's own end: static worker pools may still use it then.

#include <cstdlib>
#include <thread>

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "remoting/connection/open_connection.h"
#include "requests/wire/errors.h"
#include "tests/support/errors.h"

namespace Ipc {
namespace {

constexpr int UnusableStatus = 3;

/// Registered before OpenSSL is first used, so it runs after whatever OpenSSL registers then.
void RequireUsableOpenSsl() {
  EVP_MD* digest = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (!digest)
    _exit(UnusableStatus);
  EVP_MD_free(digest);
}

/// A TLS connection, OpenSSL's first user in this process, to a host that hangs up at once.
void ConnectToAHostThatHangsUp() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    std::exit(EXIT_FAILURE);
  std::thread host([listener] { close(accept(listener, nullptr, nullptr)); });
  const ConnectOptions options{.Host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port))};
  const Error failure = Testing::ErrorOf([&] { OpenConnection(options); });
  host.join();
  close(listener);
  std::exit(failure.GetCode() == Code::ConnectFailed ? EXIT_SUCCESS : EXIT_FAILURE);
}

TEST(TlsAtExit, StaysUsableWhenAConnectionWasItsFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(RequireUsableOpenSsl);
        ConnectToAHostThatHangsUp();
      },
      testing::ExitedWithCode(EXIT_SUCCESS), "");
}

}  // namespace
}  // namespace Ipc
