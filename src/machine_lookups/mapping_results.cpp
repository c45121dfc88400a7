#include "machine_lookups/mapping_results.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "base/common/format.h"
#include "base/common/number_text.h"
#include "domains/disk_new_view/error_codes.h"
#include "messages/disk_volume_lookup.h"

namespace CommandLine {
namespace {

using DiskManagement::Checkpoint;
using DiskManagement::Context;
using DiskManagement::Object;

/// The source of the checkpoint at `place`: the one that its contexts answer, else the one sent in
/// its place, by its number, or by its strid where it was sent without one.
std::u16string SourceNamed(const std::list<Object>& sources, const Checkpoint& checkpoint,
                           std::size_t place) {
  for (const auto& context : checkpoint.Contexts) {
    if (context && context->SourceSpaceId)
      return Common::ToDecimalText(*context->SourceSpaceId);
  }
  if (place >= sources.size())
    return Common::ToDecimalText(place);
  const Object& sent = *std::next(sources.begin(), static_cast<std::ptrdiff_t>(place));
  return sent.ID ? Common::ToDecimalText(*sent.ID) : u"'" + sent.Strid + u"'";
}

void RequireEachMapped(const std::list<Object>& sources, const std::vector<Checkpoint>& answered,
                       const std::function<bool(const Context&)>& mapped,
                       Common::MessageId refusal) {
  for (std::size_t place = 0; place < answered.size(); ++place) {
    const auto& contexts = answered[place].Contexts;
    if (std::ranges::any_of(contexts,
                            [&](const auto& context) { return context && mapped(*context); }))
      continue;
    throw Common::Error(DiskManagement::Code::NewViewContradicted,
                        Format(refusal, SourceNamed(sources, answered[place], place)));
  }
}

}  // namespace

void RequireEachVolumeMapped(const std::list<Object>& sources,
                             const std::vector<Checkpoint>& volumes) {
  RequireEachMapped(
      sources, volumes,
      [](const Context& context) { return context.ResultPartitionId.has_value(); },
      Msg::VolumeMappedWithoutResult);
}

void RequireEachDiskMapped(const std::list<Object>& sources, const std::vector<Checkpoint>& disks) {
  RequireEachMapped(
      sources, disks, [](const Context& context) { return context.TargetSpaceId.has_value(); },
      Msg::DiskMappedWithoutResult);
}

}  // namespace CommandLine
