// A bare TLS handshake with the bench service, as a client that reads nothing else makes it: the
// bench times it to know what a handshake costs on this machine, apart from the program's own TLS.
//
//     handshake <port>
//     handshake --start
//
// The second ends at once, so that the program's own start can be told from its handshake.
// Connects to 127.0.0.1 on the port, shakes hands with the settings that the program's client
// uses, accepting the service's certificate as it stands, and ends: 0 when the handshake succeeded.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: handshake <port>\n", stderr);
    return 2;
  }
  if (std::string_view(argv[1]) == "--start")
    return 0;
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket < 0) {
    std::perror("socket");
    return 1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[1])));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror("connect");
    return 1;
  }
  SSL_CTX* context = SSL_CTX_new(TLS_method());
  if (!context || !SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION))
    return 1;
  SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET);
  SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(
      context, [](X509_STORE_CTX*, void*) { return 1; }, nullptr);
  SSL* session = SSL_new(context);
  if (!session || !SSL_set_fd(session, socket) || SSL_connect(session) != 1) {
    std::fputs("The handshake has failed.\n", stderr);
    return 1;
  }
  // Ends at once, as the process would: the service sees the connection close.
  close(socket);
  return 0;
}
