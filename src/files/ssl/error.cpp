#include "files/ssl/error.h"

#include <array>
#include <string>

#include <openssl/err.h>

namespace Network {

Common::Error GetSslErrors(std::string_view prefix, Common::ErrorLocation where) {
  constexpr std::size_t LineSize = 120;

  std::string text = std::string(prefix) + ": \n";
  while (const unsigned long code = ERR_get_error()) {
    std::array<char, LineSize> line{};
    ERR_error_string_n(code, line.data(), line.size());
    text.append(line.data()).push_back('\n');
  }
  return {Code::Ssl, text, where};
}

}  // namespace Network
