#include "domains/secure_zone/strid_helper.h"

#include <algorithm>
#include <list>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "domains/secure_zone/error_codes.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// The IDs that the disk manager gives the strids, in their order; none for a strid that it does
/// not resolve.
std::vector<std::optional<std::uint32_t>> ResolveStrids(const TargetStridHelper& helper,
                                                        const std::vector<std::u16string>& strids) {
  std::list<Object> objects;
  for (const std::u16string& strid : strids)
    objects.push_back({.Strid = strid});
  helper.GetDiskManager().Ask(helper.GetView(), DiskManager::ResolveStrids, objects);
  return ResolvedIds(objects);
}

}  // namespace

std::vector<std::optional<std::uint32_t>> ResolvedIds(const std::list<Object>& answered) {
  std::vector<std::optional<std::uint32_t>> ids;
  for (const Object& object : answered)
    ids.push_back(object.ID);
  return ids;
}

std::optional<std::size_t> FindSameObject(const TargetStridHelper& helper,
                                          const std::u16string& strid,
                                          std::span<const std::u16string> candidates) {
  if (strid.empty())
    return std::nullopt;
  std::vector<std::size_t> matches;
  std::vector<std::size_t> asked;
  std::vector<std::u16string> strids{strid};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i] == strid) {
      matches.push_back(i);
    } else if (!candidates[i].empty()) {
      asked.push_back(i);
      strids.push_back(candidates[i]);
    }
  }
  if (!asked.empty()) {
    const auto ids = ResolveStrids(helper, strids);
    for (std::size_t k = 0; k < asked.size(); ++k) {
      if (ids.front() && ids[k + 1] == ids.front())
        matches.push_back(asked[k]);
    }
  }
  std::ranges::sort(matches);
  return Common::AtMostOne(
      std::move(matches), strid,
      [&](const std::u16string& asked, const std::vector<std::size_t>& several) {
        std::u16string listed;
        for (const std::size_t match : several)
          listed += (listed.empty() ? u"'" : u", '") + candidates[match] + u"'";
        return Common::Error(Code::SameObject, Format(Msg::HszSameObject, asked, listed));
      });
}

std::optional<std::size_t> FindVolumeSpace(const TargetStridHelper& helper,
                                           std::span<const ModelSpace> spaces,
                                           const std::u16string& strid) {
  std::vector<std::u16string> volumes;
  for (const ModelSpace& space : spaces)
    volumes.push_back(space.Strid());
  return FindSameObject(helper, strid, volumes);
}

std::vector<std::u16string> GenerateStrids(const TargetStridHelper& helper,
                                           const std::vector<std::uint32_t>& ids) {
  std::list<Object> objects;
  for (const std::uint32_t id : ids)
    objects.push_back({.ID = id});
  // The answer holds one object in the place of each ID, of that ID or of none.
  helper.GetDiskManager().Ask(helper.GetView(), DiskManager::GenerateStrids, objects);
  std::vector<std::u16string> strids;
  auto id = ids.begin();
  for (Object& object : objects) {
    // A strid that is not there would name nothing, and the planner would follow nothing.
    if (object.Strid.empty())
      throw Common::Error(Code::MalformedAnswer, Format(Msg::HszAnswerWithoutStrid, *id));
    strids.push_back(std::move(object.Strid));
    ++id;
  }
  return strids;
}

std::u16string GenerateStrid(const TargetStridHelper& helper, std::uint32_t id) {
  return std::move(GenerateStrids(helper, {id}).front());
}

bool FindSpaceByVolumeStrid(const TargetStridHelper& helper, const std::u16string& strid,
                            std::size_t& group, std::size_t& space) {
  if (strid.empty())
    return false;
  std::vector<std::pair<std::size_t, std::size_t>> places;
  std::vector<std::u16string> volumes;
  const auto groups = helper.GetMachine().Groups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto spaces = groups[g].Spaces();
    for (std::size_t s = 0; s < spaces.size(); ++s) {
      if (spaces[s].IsVolume()) {
        places.emplace_back(g, s);
        volumes.push_back(spaces[s].Strid());
      }
    }
  }
  const auto found = FindSameObject(helper, strid, volumes);
  if (!found)
    return false;
  std::tie(group, space) = places[*found];
  return true;
}

bool FindGroupIndexByDiskStrid(const TargetStridHelper& helper, const std::u16string& groupStrid,
                               std::size_t& group) {
  if (groupStrid.empty())
    return false;
  std::vector<std::size_t> groups;
  std::vector<std::uint32_t> firstDisks;
  const auto all = helper.GetMachine().Groups();
  for (std::size_t g = 0; g < all.size(); ++g) {
    if (all[g].Disks().empty())
      continue;
    groups.push_back(g);
    firstDisks.push_back(all[g].Disks().front().Id());
  }
  if (groups.empty())
    return false;
  const auto found = FindSameObject(helper, groupStrid, GenerateStrids(helper, firstDisks));
  if (!found)
    return false;
  group = groups[*found];
  return true;
}

bool GetGroupDiskStrid(const TargetStridHelper& helper, std::size_t group, std::u16string& strid) {
  const auto found = GetGroup(helper, group);
  if (!found || found->Disks().empty())
    return false;
  const ModelDisk disk = found->Disks().front();
  strid = GenerateStrid(helper, disk.Id());
  // Every later step finds the group again by this strid: where the disk manager would lead it to
  // another disk, the plan would change that one.
  std::size_t led = 0;
  if (!FindGroupIndexByDiskStrid(helper, strid, led))
    throw Common::Error(Code::Contradiction,
                        Format(Msg::HszStridLeadsNowhere, disk.Number(), strid));
  if (led != group) {
    const ModelGroup other = helper.GetMachine().Groups()[led];
    throw Common::Error(Code::Contradiction, Format(Msg::HszStridLeadsElsewhere, disk.Number(),
                                                    strid, other.Disks().front().Number()));
  }
  return true;
}

bool GetGroupName(const TargetStridHelper& helper, std::size_t group, GroupName& name) {
  if (!GetGroupDiskStrid(helper, group, name.Strid))
    return false;
  name.DiskNumber = GetGroup(helper, group)->Disks().front().Number();
  return true;
}

std::size_t FindNamedGroup(const TargetStridHelper& helper, const GroupName& name) {
  std::size_t group = 0;
  if (!FindGroupIndexByDiskStrid(helper, name.Strid, group))
    throw Common::Error(Code::Contradiction,
                        Format(Msg::HszStridLeadsNowhere, name.DiskNumber, name.Strid));
  if (const std::uint64_t led = GetGroup(helper, group)->Disks().front().Number();
      led != name.DiskNumber)
    throw Common::Error(Code::Contradiction,
                        Format(Msg::HszStridLeadsElsewhere, name.DiskNumber, name.Strid, led));
  return group;
}

bool GetSpaceVolumeStrid(const TargetStridHelper& helper, std::size_t group, std::uint32_t id,
                         std::u16string& strid) {
  const auto space = FindSpaceInGroup(helper, group, id);
  if (!space || !space->IsVolume())
    return false;
  strid = space->Strid();
  return true;
}

}  // namespace DiskManagement
