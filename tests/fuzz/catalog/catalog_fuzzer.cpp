// The input is a message catalog without its header, so that mutations may change its size.

#include "base/common/catalog.h"
#include "base/common/little_endian.h"
#include "tests/fuzz/support/target.h"

using Messages::Catalog;

namespace {

// Two 32-bit fields: the size of the whole catalog, header included, and the marker.
constexpr std::uint32_t HeaderSize = 8;
constexpr std::uint32_t FormatMarker = 4114;

template <typename Char>
void CheckText(const Char* text, std::string_view catalog) {
  if (text) {
    const std::size_t size = std::char_traits<Char>::length(text) * sizeof(Char);
    // Strictly less, which leaves room for the terminator.
    Fuzz::Require(size < catalog.size() - HeaderSize, "a text ends inside the catalog");
  }
}

void LookUp(const Catalog& catalog, std::uint32_t id, std::string_view bytes) {
  CheckText(catalog.FindText(id), bytes);
  CheckText(catalog.FindNarrowText(id), bytes);
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  // The bare input is tried first and may be refused, so its result is not used.
  Catalog::Parse(input);

  std::string bytes;
  Common::AppendLittleEndian(bytes, static_cast<std::uint32_t>(HeaderSize + input.size()));
  Common::AppendLittleEndian(bytes, FormatMarker);
  bytes += input;
  // With a correct header any content has to parse, or value() throws.
  const Catalog catalog = Catalog::Parse(bytes).value();
  // Covers small ids and, through ~id, those at the top of the range: 0 also tries 4294967295.
  for (std::uint32_t id = 0; id <= bytes.size(); ++id) {
    LookUp(catalog, id, bytes);
    LookUp(catalog, ~id, bytes);
  }
}
