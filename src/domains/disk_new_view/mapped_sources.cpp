#include "domains/disk_new_view/mapped_sources.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "messages/disk_new_view.h"

namespace DiskManagement::Detail {
namespace {

/// The number of the source that the object sent names: its own, else that of the disk or the
/// volume of its strid in the view sent's source.
std::optional<std::uint32_t> NumberSent(const View& sent, const Object& object) {
  if (object.ID)
    return object.ID;
  const Computer* source = sent.Source.get();
  if (!source || object.Strid.empty())
    return std::nullopt;
  for (const auto& disk : source->Disks) {
    if (disk && disk->Strid == object.Strid)
      return disk->ID;
  }
  if (const SpacePtr space = VolumeOfStrid(source, object.Strid))
    return space->ID;
  return std::nullopt;
}

/// The sources that the checkpoint's contexts answer.
std::vector<std::uint32_t> Answered(const Checkpoint& checkpoint) {
  std::vector<std::uint32_t> answered;
  for (const auto& context : checkpoint.Contexts) {
    if (context && context->SourceSpaceId)
      answered.push_back(*context->SourceSpaceId);
  }
  return answered;
}

/// The first context of the checkpoint that answers another source than `sent`.
Text OtherSource(const Checkpoint& checkpoint, const char* list, std::size_t place,
                 std::uint32_t sent) {
  for (std::size_t i = 0; i < checkpoint.Contexts.size(); ++i) {
    const auto& context = checkpoint.Contexts[i];
    if (context && context->SourceSpaceId && *context->SourceSpaceId != sent)
      return Common::Format(Msg::NewViewMappedSourceOther, Common::Widen(list), place, i,
                            *context->SourceSpaceId, sent);
  }
  return {};
}

}  // namespace

PlacedSources PlaceSources(const View& sent, const std::list<Object>& sources,
                           const std::vector<const std::vector<Checkpoint>*>& lists,
                           const std::vector<const char*>& names) {
  PlacedSources placed;
  const std::size_t count = std::min<std::size_t>(lists.size(), 2);
  std::size_t next[2] = {0, 0};
  for (std::size_t k = 0; k < count; ++k)
    placed.Places[k].resize(lists[k]->size());
  const auto head = [&](std::size_t k) {
    return next[k] < lists[k]->size() ? &(*lists[k])[next[k]] : nullptr;
  };
  for (const Object& object : sources) {
    const std::optional<std::uint32_t> number = NumberSent(sent, object);
    std::optional<std::size_t> taken;
    for (const bool byNumber : {true, false}) {
      for (std::size_t k = 0; k < count && !taken; ++k) {
        const Checkpoint* checkpoint = head(k);
        if (!checkpoint)
          continue;
        const std::vector<std::uint32_t> answered = Answered(*checkpoint);
        if (byNumber
                ? number && !answered.empty() &&
                      std::ranges::all_of(answered, [&](std::uint32_t id) { return id == *number; })
                : answered.empty())
          taken = k;
      }
    }
    for (std::size_t k = 0; k < count && !taken; ++k) {
      if (!head(k))
        continue;
      // A place that names nothing takes the next checkpoint; else that checkpoint answers
      // another source.
      if (!number)
        taken = k;
      else
        placed.Broken = OtherSource(*head(k), names[k], next[k], *number);
      if (!placed.Broken.empty())
        return placed;
    }
    // Fewer checkpoints than places are the request's to refuse.
    if (!taken)
      break;
    placed.Places[*taken][next[*taken]++] = number;
  }
  return placed;
}

}  // namespace DiskManagement::Detail
