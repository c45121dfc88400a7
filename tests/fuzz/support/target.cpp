/*
 * Hands each input of libFuzzer to the target's own TestOneInput, and aborts on a broken promise
 * so that the input counts as a crash.
 */
#include "tests/fuzz/support/target.h"

#include <cstdlib>
#include <iostream>

#include "base/common/base64.h"
#include "tests/support/isolated_home.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made at the first input and kept for all later ones in the process.
  static const Testing::IsolatedHome home;
  Fuzz::TestOneInput({reinterpret_cast<const char*>(data), size});
  return 0;
}

void Fuzz::Require(bool condition, std::string_view promise) {
  if (condition)
    return;
  std::cerr << "Broken promise: " << promise << '\n';
  std::abort();
}

void Fuzz::TolerateAssertions() {
  setenv("HALVANE_SAFE_ASSERT", "off", 1);
}

std::string Fuzz::EncodeMarkedBytes(std::string_view input) {
  constexpr std::string_view Opening = "{{", Closing = "}}";
  std::string packet;
  while (true) {
    const std::size_t start = input.find(Opening);
    // Without an opening, start is npos and this finds nothing either, so one test covers both. In
    // "a{{bc}}d", start is 1 and end is 5, which leaves "bc" to encode.
    const std::size_t end = input.find(Closing, start);
    if (end == input.npos)
      return packet.append(input);
    packet += input.substr(0, start);
    Common::Base64EncodeNarrow(packet,
                               AsBytes(input.substr(0, end).substr(start + Opening.size())));
    input.remove_prefix(end + Closing.size());
  }
}
