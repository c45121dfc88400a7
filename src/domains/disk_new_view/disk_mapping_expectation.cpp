#include <string>

#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/mapped_sources.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"

// Disks mapped by the disk manager itself.

namespace DiskManagement {

using namespace Detail;

namespace {

/// The target of each arrow, which the request holds to the view's disks by place.
constexpr Choice Targets[] = {{Chosen::TargetSpaceId, Bound::ByPlace}};

}  // namespace

const std::span<const Choice> Detail::DiskMappingChoices = Targets;

Expectation ExpectationOf(const View& sent, const View&, const DiskAutomapping& change) {
  // The mapping is planned, and lays nothing into the view until it is carried out.
  const PlacedSources placed =
      PlaceSources(sent, change.Sources, {&change.Checkpoints}, {"checkpoints"});
  std::string line = "AutomapDisks";
  for (std::size_t i = 0; i < change.Checkpoints.size(); ++i) {
    const auto& contexts = change.Checkpoints[i].Contexts;
    if (contexts.empty())
      line += Mapped(placed.Places[0][i], std::nullopt);
    for (const auto& context : contexts) {
      if (context)
        line += Mapped(placed.Places[0][i], context->TargetSpaceId);
    }
  }
  Expectation expected{
      .Asked = ChangeAsked(&sent, change), .Lines = {line}, .Implied = CopyOf(sent)};
  return placed.Broken.empty() ? expected : Broken(std::move(expected), placed.Broken);
}

}  // namespace DiskManagement
