#include "requests/wire/payload.h"

#include "requests/wire/errors.h"

namespace Ipc {

PayloadWriter& PayloadWriter::Text(std::string_view text) {
  return Number(static_cast<std::uint32_t>(text.size())).Rest(AsBytes(text));
}

PayloadWriter& PayloadWriter::Rest(ByteView bytes) {
  Output.insert(Output.end(), bytes.begin(), bytes.end());
  return *this;
}

std::string PayloadReader::Text() {
  return std::string(AsText(Take(Number<std::uint32_t>())));
}

void PayloadReader::ExpectEnd() const {
  if (!Input.empty())
    throw ProtocolViolation();
}

ByteView PayloadReader::Take(std::size_t size) {
  if (size > Input.size())
    throw ProtocolViolation();
  const ByteView taken = Input.first(size);
  Input = Input.subspan(size);
  return taken;
}

}  // namespace Ipc
