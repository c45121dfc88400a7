// The input is a Por tree in its binary form.

#include <functional>

#include "data/por/dump.h"
#include "data/por/unit_reader.h"
#include "data/por/walking_route.h"
#include "tests/fuzz/support/target.h"

using namespace Por;

namespace {

Blob ToBlob(const Unit& unit) {
  Blob blob;
  Util::WriteUnitToBlob(unit, blob);
  return blob;
}

/// The route of what was read, or the text of the error.
std::pair<std::optional<Blob>, std::u16string> OutcomeOf(const std::function<const Unit*()>& read) {
  try {
    const Unit* unit = read();
    return {unit ? std::optional(ToBlob(*unit)) : std::nullopt, u""};
  } catch (const Common::Error& error) {
    return {std::nullopt, std::u16string(error.GetText())};
  }
}

/// A reader that has read other units reads each as it reads alone.
void ReadOver(Util::UnitReader& reader, const Blob& blob) {
  std::optional<Unit> alone;
  Fuzz::Require(OutcomeOf([&] { return reader.Read(blob); }) == OutcomeOf([&] {
                  Util::ReadUnitFromBlob(blob, alone);
                  return alone ? &*alone : nullptr;
                }),
                "a unit read over another reads as it reads alone");
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  if (input.empty())
    return;
  const auto unit = UnlessRefused([&] { return Util::ReadUnitFromBlob(AsBytes(input)).value(); });
  if (!unit)
    return;
  Util::DumpUnit(*unit);

  const Blob written = ToBlob(*unit);
  Require(ToBlob(Util::ReadUnitFromBlob(written).value()) == written,
          "what was written reads back");

  // Over the unit as written, which the reader learns, the input itself, and the route with a few
  // bytes changed, as the input's hash has them.
  Util::UnitReader reader;
  ReadOver(reader, written);
  const Blob raw(AsBytes(input).begin(), AsBytes(input).end());
  ReadOver(reader, raw);
  ReadOver(reader, written);
  std::uint64_t hash = std::hash<std::string_view>()(input);
  Blob changed = written;
  for (int i = 0; i < 2; ++i, hash >>= 24)
    changed[(hash >> 8) % changed.size()] = static_cast<std::uint8_t>(hash);
  ReadOver(reader, changed);
  ReadOver(reader, written);
}
