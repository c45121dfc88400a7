#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "commands/restore/disk/disk_restore_error_codes.h"
#include "commands/restore/smart_disk/smart_disk_restore_options.h"
#include "framework/utils/error_codes.h"
#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/backup_commands.h"
#include "messages/disk_volume_lookup.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

using Common::Error;
using DiskList = std::vector<DiskManagement::ModelDisk>;
using SpaceList = std::vector<DiskManagement::ModelSpace>;
using Ids = std::vector<std::uint32_t>;

enum class Side { Source, Target };

/// One question to the disk manager. Its refusal is the user's pattern, which the service could
/// not read; what it found is returned as the model's own items of the side searched.
template <typename List, typename Request>
List Find(const PatternList& option, Side side, Request&& request) {
  List found;
  if (const Error refusal = request(found)) {
    const Common::MessageId text = side == Side::Source ? Msg::SourceIdentifierNotRecognized
                                                        : Msg::TargetIdentifierNotRecognized;
    throw Error(Code::InvalidArgument, Format(text, option.GetName())).SetNested(refusal);
  }
  return found;
}

/// Each pattern is quoted as the line shows it (`shown`), never as typed.
Error UnresolvedError(const std::u16string& shown, Common::MessageId reason) {
  return Error(Code::PatternNotResolved, Format(Msg::PatternNotResolved, shown, reason));
}

[[noreturn]] void ThrowUnresolved(const std::u16string& shown, Common::MessageId reason) {
  throw UnresolvedError(shown, reason);
}

template <typename List>
void AppendSources(const List& found, const std::u16string& shown, Ids& ids) {
  if (found.empty())
    ThrowUnresolved(shown, Msg::PatternMatchesNoSource);
  for (const auto& object : found)
    ids.push_back(object.Id());
}

/// A target pattern must leave no doubt.
template <typename List>
void AppendTarget(const List& found, const std::u16string& shown, Ids& ids) {
  const Common::AnswerErrors errors{
      .Missing =
          [](const std::u16string& asked) {
            return UnresolvedError(asked, Msg::PatternMatchesNoTarget);
          },
      .Ambiguous =
          [](const std::u16string& asked, const List&) {
            return UnresolvedError(asked, Msg::PatternMatchesSeveralTargets);
          }};
  ids.push_back(Common::TheOne(found, shown, errors).Id());
}

/// Two sources recovered into one target: the second would overwrite the first. The target that
/// was appended last is compared with those found before it.
/// Both are quoted as the line shows them.
template <class Patterns>
void RefuseTargetFoundTwice(const Ids& targets, const Patterns& option, Common::MessageId text) {
  const std::size_t last = targets.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    if (targets[i] == targets[last])
      throw Error(Code::InvalidArgument,
                  Format(text, option.GetName(), option.ShownAt(i), option.ShownAt(last)));
  }
}

class Resolution {
public:
  Resolution(RemoteAccess& target, const DiskManagement::DiskModel& model,
             const SmartDiskRestoreOptions& options, PatternIds& ids)
    : Target(target), Model(model), Options(options), Found(ids) {}

  void ResolveVolumePatterns() {
    if (!Options.Volumes.IsGiven())
      return;
    Ids& sources = Found.SourceSpaces.emplace();
    for (std::size_t i = 0; i < Options.Volumes.Value().size(); ++i) {
      const Common::TypedValue pattern =
          PatternOfName(Options.Volumes.TypedAt(i), Options.OssNumbers.IsEnabled());
      const std::u16string shown = Options.Volumes.ShownAt(i).GetText();
      const SpaceList found =
          Find<SpaceList>(Options.Volumes, Side::Source, [&](SpaceList& spaces) {
            return FindSourceSpacesByPattern(Target, Model, pattern, spaces);
          });
      // A free space that the pattern matches is no source, as in every recovery.
      for (const DiskManagement::ModelSpace& space : found)
        RequireSourceVolume(space, shown);
      AppendSources(found, shown, sources);
    }

    if (Options.TargetVolumes.IsGiven()) {
      // Each target goes with one source that the volumes named, not with one pattern.
      const std::vector<Common::TypedText>& patterns = Options.TargetVolumes.Value();
      if (patterns.size() != sources.size())
        throw Error(Code::VolumeCountsDiffer, Msg::VolumeCountsDiffer);
      Ids& targets = Found.TargetSpaces.emplace();
      for (std::size_t i = 0; i < patterns.size(); ++i) {
        AppendTarget(Find<SpaceList>(Options.TargetVolumes, Side::Target,
                                     [&](SpaceList& spaces) {
                                       return FindTargetSpacesByPattern(
                                           Target, Model,
                                           PatternOfName(Options.TargetVolumes.TypedAt(i),
                                                         Options.OssNumbers.IsEnabled()),
                                           sources[i], spaces);
                                     }),
                     Options.TargetVolumes.ShownAt(i).GetText(), targets);
        RefuseTargetFoundTwice(targets, Options.TargetVolumes, Msg::SpaceNamedTwice);
      }
    } else if (Options.TargetDisks.IsGiven()) {
      Ids& targets = Found.TargetDisks.emplace();
      for (std::size_t i = 0; i < Options.TargetDisks.Value().size(); ++i) {
        AppendTarget(FindTargetDisk(Options.TargetDisks.TypedAt(i), /*sourceDiskId=*/0),
                     Options.TargetDisks.ShownAt(i).GetText(), targets);
        RefuseTargetFoundTwice(targets, Options.TargetDisks, Msg::DiskMatchedTwice);
      }
    }
  }

  void ResolveDiskPatterns() {
    if (!Options.Disks.IsGiven())
      return;
    Ids& sources = Found.SourceDisks.emplace();
    for (std::size_t i = 0; i < Options.Disks.Value().size(); ++i) {
      const Common::TypedValue pattern = Options.Disks.TypedAt(i);
      AppendSources(Find<DiskList>(Options.Disks, Side::Source,
                                   [&](DiskList& disks) {
                                     return FindSourceDisksByPattern(Target, Model, pattern, disks);
                                   }),
                    Options.Disks.ShownAt(i).GetText(), sources);
    }
    if (!Options.TargetDisks.IsGiven())
      return;
    const std::vector<Common::TypedText>& patterns = Options.TargetDisks.Value();
    if (patterns.size() != sources.size())
      throw Error(Code::DiskCountsDiffer, Msg::DiskCountsDiffer);
    Ids& targets = Found.TargetDisks.emplace();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      AppendTarget(FindTargetDisk(Options.TargetDisks.TypedAt(i), sources[i]),
                   Options.TargetDisks.ShownAt(i).GetText(), targets);
      RefuseTargetFoundTwice(targets, Options.TargetDisks, Msg::DiskMatchedTwice);
    }
  }

private:
  DiskList FindTargetDisk(const Common::TypedValue& pattern, std::uint32_t sourceDiskId) {
    return Find<DiskList>(Options.TargetDisks, Side::Target, [&](DiskList& disks) {
      return FindTargetDisksByPattern(Target, Model, pattern, sourceDiskId, disks);
    });
  }

  RemoteAccess& Target;
  const DiskManagement::DiskModel& Model;
  const SmartDiskRestoreOptions& Options;
  PatternIds& Found;
};

}  // namespace

void ResolvePatterns(RemoteAccess& target, const DiskManagement::DiskModel& model,
                     const SmartDiskRestoreOptions& options, PatternIds& ids) {
  Resolution resolution(target, model, options, ids);
  resolution.ResolveVolumePatterns();
  resolution.ResolveDiskPatterns();
}

}  // namespace CommandLine::RestoreCommand
