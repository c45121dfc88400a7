// The input is a Por tree in its binary form.

#include "enterprise/common/por/dump.h"
#include "enterprise/common/por/walking_route.h"
#include "tests/fuzz/support/target.h"

using namespace Por;

namespace {

Blob ToBlob(const Unit& unit) {
  Blob blob;
  Util::WriteUnitToBlob(unit, blob);
  return blob;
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
}
