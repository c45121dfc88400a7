#include "machine_lookups/disk_manager_utils.h"

#include <sstream>

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "host/remote/service_access.h"
#include "interfaces/disk.h"
#include "machine_lookups/backup_volume_strids.h"
#include "machine_lookups/disk_error_codes.h"
#include "requests/binding/error_codes.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/disk_model/unmodelled_view.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace CommandLine {
namespace {

using namespace DiskManagement;
using Fake::DiskLayout;
using Fake::MiB;
using testing::ElementsAre;
using Testing::ErrorOf;
using testing::IsEmpty;
namespace Manager = DiskManagement::DiskManager;
using ViewPtr = std::shared_ptr<View>;

/// A pattern that shows as it was typed.
Common::TypedValue Plain(std::u16string_view text) {
  return {Common::TypedText(text), Common::ShownValue(std::u16string(text))};
}

/// The records of a side of the model's view, as the disk manager answered them, for a test to
/// compare with what it asked.
const Computer& RecordsOf(const DiskModel& model, Side side = Side::Target) {
  const ViewPtr view = UnmodelledView(model);
  return side == Side::Target ? *view->Target : *view->Source;
}

constexpr Common::Guid MachineCGuid = Common::MakeGuid("C0000000-0000-4000-8000-00000000000C");
constexpr Common::Guid BackupEGuid = Common::MakeGuid("E0000000-0000-4000-8000-00000000000E");

/// Group 101 of disk 1: "C" (102), free space of 20 MiB (103), the zone (104), free space (105).
DiskLayout MakeMachine() {
  DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 30 * MiB, .Guid = MachineCGuid})
      .Free(20 * MiB)
      .Zone(10 * MiB);
  return machine;
}

/// Disk 1: 1-1 (102), 1-3 (103) and free space (104).
DiskLayout MakeBackup() {
  DiskLayout backup;
  backup.AddDisk(1, 100 * MiB)
      .Volume({.Number = 1, .Size = 10 * MiB})
      .Volume({.Number = 3,
               .Letter = u"E",
               .Size = 10 * MiB,
               .Strid = u"backed-up-E",
               .Guid = BackupEGuid});
  return backup;
}

constexpr std::u16string_view Slice = u"/srv/vault#arl:/vault/machine/disks/B1";

class DiskManagerUtils : public testing::Test {
protected:
  DiskManagerUtils() {
    Service.ListenOnSocket(Folder / "socket");
    Disks.SetMachine(MakeMachine());
    Disks.AddBackup(std::u16string(Slice), MakeBackup(), u"secret");
  }

  std::vector<std::string> ScriptLines(const DiskModel& model) const {
    std::vector<std::string> lines;
    std::istringstream script(model.Plan());
    for (std::string line; std::getline(script, line);)
      lines.push_back(line);
    return lines;
  }

  /// The change taken where `refusal` is empty; else its new view refused, with that text.
  static void ExpectTakenOrRefused(const Common::Error& result, const std::string& refusal) {
    const std::string text = Common::Utf16ToUtf8(std::u16string(result.GetText()));
    if (refusal.empty()) {
      EXPECT_FALSE(result) << text;
      return;
    }
    EXPECT_EQ(result.GetCode(), DiskManagement::Code::NewViewContradicted) << text;
    EXPECT_THAT(text, testing::HasSubstr(refusal));
  }

  /// Runs a change, and takes its new view as the commands do.
  template <typename Change, typename Make>
  Common::Error Plan(DiskModel& model, const Change& change, Make make) {
    Binding::NewView<View> changed = model.Change(change);
    if (Common::Error failure = ExecuteRequest(make(changed), Target))
      return failure;
    model = changed.Hold();
    return {};
  }

  Common::Error Apply(DiskModel& model, Context& context) {
    const Context asked = context;
    return Plan(model, PartitionPlan{asked, context},
                [&](auto& changed) { return Manager::MakeApplyRequest(changed, context); });
  }

  Common::Error Delete(DiskModel& model, std::uint32_t id) {
    return Plan(model, SpaceDeletion{id},
                [&](auto& changed) { return Manager::MakeDeleteRequest(changed, id); });
  }

  Common::Error Convert(DiskModel& model, const Object& disk, std::uint32_t id) {
    const ConvertDiskOptions gpt{.PsType = u"PS_GPT"};
    return Plan(model, DiskConversion{id, u"PS_GPT"},
                [&](auto& changed) { return Manager::MakeConvertDiskRequest(changed, disk, gpt); });
  }

private:
  const Testing::TemporaryFolder Folder;
  const Testing::ScopedVariable Socket{"HALVANE_SOCKET", Folder / "socket"};
  const Testing::ScopedVariable ObscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  const Testing::DefaultEnvironment Environment;
  Host::Console Screen{-1, -1, -1};

protected:
  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  Fake::DiskManager Disks{Service, Tree, Model};
  const Common::ShownLine Line;
  Host::ServiceAccess Target{{Environment.GetServiceKind(), Environment.GetConnectionSettings()},
                             Environment,
                             Screen,
                             Line};
};

TEST_F(DiskManagerUtils, PlansInAViewWhoseSpacesAreNumberedAnewAfterEachChange) {
  DiskModel view = DescribeMachine(Target, {});
  EXPECT_EQ(UnmodelledView(view)->ID, 1u);
  const Computer& machine = RecordsOf(view);
  EXPECT_EQ(machine.Groups.at(0)->Spaces.at(2)->SpaceVolume->VolumeFileSystem->Label,
            u"HALVANE SZ");

  // The zone grows over the free space before it, keeping its end.
  Context grow{.Offset = 5 * MiB, .Size = 25 * MiB, .TargetSpaceId = 104u, .Code = 2};
  ASSERT_FALSE(Apply(view, grow));
  EXPECT_EQ(grow.ResultPartitionId, 204u);
  const Space& zone = *RecordsOf(view).Groups.at(0)->Spaces.at(2);
  EXPECT_EQ(zone.ID, 204u);
  EXPECT_EQ(zone.SubDisks.at(0)->Start, 46 * MiB);
  EXPECT_EQ(zone.Size, 25 * MiB);
  EXPECT_EQ(RecordsOf(view).Groups.at(0)->Spaces.at(1)->Size, 5 * MiB);

  // A volume in the free space at the end, of what is left there.
  Context create{.FileSystemType = u"FS_FAT32", .Label = u"New", .TargetSpaceId = 205u, .Code = 1};
  ASSERT_FALSE(Apply(view, create));
  EXPECT_EQ(create.ResultPartitionId, 305u);
  const Space& created = *RecordsOf(view).Groups.at(0)->Spaces.at(3);
  EXPECT_EQ(created.Size, 29 * MiB);
  EXPECT_EQ(created.SpaceVolume->Number, 3u);

  Context stale{.Size = 1 * MiB, .TargetSpaceId = 104u, .Code = 2};
  EXPECT_EQ(Apply(view, stale).GetCode(), DiskLayout::NotFoundCode);
  Context shrinkBelowUse{.Size = 5 * MiB, .TargetSpaceId = 302u, .Code = 2};
  EXPECT_EQ(Apply(view, shrinkBelowUse).GetCode(), DiskLayout::InvalidChangeCode);

  EXPECT_THAT(ScriptLines(view),
              ElementsAre("Apply code=2 target=104 offset=5242880 size=26214400 result=204",
                          "Apply code=1 target=205 fs=FS_FAT32 result=305"));
  EXPECT_EQ(Disks.FindView(1)->Script, view.Plan());
  EXPECT_EQ(RecordsOf(DescribeMachine(Target, {})).Groups.at(0)->Spaces.size(), 4u);
}

TEST_F(DiskManagerUtils, DeletesConvertsAndMapsInTheView) {
  DiskLayout machine = MakeMachine();
  machine.AddDisk(2, 10 * MiB, {.Scheme = u"PS_NONE"});
  Disks.SetMachine(machine);
  DiskModel view = DescribeMachine(Target, {});

  // The zone goes, and the free spaces around it become one.
  ASSERT_FALSE(Delete(view, 104));
  const auto& spaces = RecordsOf(view).Groups.at(0)->Spaces;
  ASSERT_EQ(spaces.size(), 2u);
  EXPECT_EQ(spaces.at(1)->ID, 203u);
  EXPECT_EQ(spaces.at(1)->Size, 59 * MiB);
  EXPECT_EQ(Delete(view, 203).GetCode(), DiskLayout::InvalidChangeCode);

  ASSERT_FALSE(Convert(view, {u"disk-2", {}}, 2));
  EXPECT_EQ(RecordsOf(view).Groups.at(1)->Scheme, u"PS_GPT");
  EXPECT_EQ(RecordsOf(view).Disks.at(1)->BaseSchema, u"PS_GPT");
  EXPECT_EQ(Convert(view, {u"", 1u}, 1).GetCode(), DiskLayout::InvalidChangeCode);

  Context nothing;
  view = SetBackupSource(Target, view, std::u16string(Slice), {}, u"secret", nothing);
  std::vector<Checkpoint> volumes;
  std::vector<Checkpoint> mbrs;
  const std::list<Object> sources{{u"", 10002u}, {u"backed-up-E", std::nullopt}};
  const VolumesAutomapOptions ontoVolumes{.AllowMapToExistingVolumes = true};
  ASSERT_FALSE(
      Plan(view, VolumeAutomapping{sources, ontoVolumes, volumes, mbrs}, [&](auto& mapped) {
        return Manager::MakeAutomapVolumesRequest(mapped, sources, ontoVolumes, volumes, mbrs);
      }));
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_THAT(mbrs, IsEmpty());
  // Volume 1 finds its number on disk 1; volume 3 has none there, and takes the free space.
  EXPECT_EQ(volumes[0].Contexts.at(0)->SourceSpaceId, 10002u);
  EXPECT_EQ(volumes[0].Contexts.at(0)->TargetSpaceId, 302u);
  EXPECT_EQ(volumes[1].Description, u"backed-up-E");
  EXPECT_EQ(volumes[1].Contexts.at(0)->TargetSpaceId, 303u);
  // Each is laid there, and answered as the space that it makes in the view renumbered.
  EXPECT_EQ(volumes[0].Contexts.at(0)->ResultPartitionId, 402u);
  EXPECT_EQ(ScriptLines(view).back(), "AutomapVolumes 10002->402 10003->403");
}

TEST_F(DiskManagerUtils, TakesARevisionAnsweredAsItWasSentOnlyWhereItAsksForWhatIsThere) {
  // A disk manager that plans nothing, and answers each context with the space it was sent: a
  // volume asked to be what it is already is no change to plan, a volume put there is.
  Service.Handle(Manager::Apply, [](ViewPtr&, Context& context) {
    context.ResultPartitionId = context.TargetSpaceId;
  });
  const std::pair<Context, std::string> cases[] = {
      {{.Size = 40 * MiB, .TargetSpaceId = 102, .Code = 2}, ""},
      {{.FileSystemType = u"FS_NTFS", .TargetSpaceId = 102}, ""},
      {{.Size = 50 * MiB, .TargetSpaceId = 102, .Code = 2},
       "Asked to plan a volume of 52428800 bytes in space 102, the disk manager answered with a "
       "view that holds the result, space 102, with Size 41943040 where the change implies "
       "52428800, the bytes asked."},
      {{.FileSystemType = u"FS_FAT32", .TargetSpaceId = 102, .Code = 2},
       "Asked to give the volume in space 102 the file system 'FS_FAT32', the disk manager "
       "answered with a view that holds the result, space 102, with the file system 'FS_NTFS'."},
      {{.TargetSpaceId = 102, .SourceSpaceId = 10002},
       "Asked to plan a volume in space 102, the disk manager answered with a view that plans "
       "nothing more than the view that was sent"},
      {{.TargetSpaceId = 103, .Code = 1},
       "Asked to plan a volume in space 103, the disk manager answered with a view that plans "
       "nothing more than the view that was sent"},
  };
  for (auto [context, refusal] : cases) {
    DiskModel view = DescribeMachine(Target, {});
    const Common::Error result = ErrorOf([&] { Apply(view, context).ThrowIfFailed(); });
    ExpectTakenOrRefused(result, refusal);
  }
}

TEST_F(DiskManagerUtils, TakesAnAutomaticMappingOnlyWhereItsViewPlansWhatItsCheckpointsSay) {
  Context nothing;
  const DiskModel opened = SetBackupSource(Target, DescribeMachine(Target, {}),
                                           std::u16string(Slice), {}, u"secret", nothing);
  // A disk manager that answers its checkpoints over the view as it was sent: the first volume is
  // said to be C (102), which was there before, the second the zone (104) or a free space (103).
  const auto answer = [&](bool planned, std::uint32_t second) {
    Service.Handle(
        Manager::AutomapVolumes,
        [=](ViewPtr& view, const std::list<Object>& sources, const VolumesAutomapOptions&,
            std::vector<Checkpoint>& volumes, std::vector<Checkpoint>&) {
          for (std::uint32_t result = 102; const Object& source : sources) {
            volumes.push_back({.Contexts = {std::make_shared<Context>(Context{
                                   .SourceSpaceId = source.ID, .ResultPartitionId = result})}});
            result = second;
          }
          if (planned) {
            view = std::make_shared<View>(*view);
            view->Script += "AutomapVolumes 10002->102 10003->" + std::to_string(second) + "\n";
          }
        });
  };
  const std::pair<std::pair<bool, std::uint32_t>, std::string> volumeCases[] = {
      // Laid over the zone, the backup's volume would keep the zone's label and file system.
      {{true, 104},
       "holds the volume 'vol-1-2' (space 104) with DisplayName 'HALVANE SZ', where the change "
       "implies ''"},
      {{false, 102},
       "Asked to map the volumes onto the target, the disk manager answered with a view that plans "
       "nothing more than the view that was sent"},
      {{true, 103},
       "Asked to map the volumes onto the target, the disk manager answered with a view that holds "
       "space 103, which it names as the result, with SpaceVolume nothing where the change implies "
       "a record."},
  };
  for (const auto& [how, refusal] : volumeCases) {
    answer(how.first, how.second);
    DiskModel view = opened;
    std::vector<Checkpoint> volumes;
    std::vector<Checkpoint> mbrs;
    const std::list<Object> sources{{u"", 10002u}, {u"", 10003u}};
    const VolumesAutomapOptions ontoVolumes{.AllowMapToExistingVolumes = true};
    const Common::Error result = ErrorOf([&] {
      Plan(view, VolumeAutomapping{sources, ontoVolumes, volumes, mbrs}, [&](auto& mapped) {
        return Manager::MakeAutomapVolumesRequest(mapped, sources, ontoVolumes, volumes, mbrs);
      }).ThrowIfFailed();
    });
    ExpectTakenOrRefused(result, refusal);
  }

  // A disk mapping answered over the view as it was sent maps nothing either.
  Service.Handle(Manager::AutomapDisks, [](ViewPtr&, const std::list<Object>&,
                                           const DisksAutomapOptions&,
                                           std::vector<Checkpoint>& checkpoints) {
    checkpoints.push_back(
        {.Contexts = {std::make_shared<Context>(Context{.TargetSpaceId = 1, .SourceSpaceId = 1})}});
  });
  DiskModel view = opened;
  std::vector<Checkpoint> checkpoints;
  const std::list<Object> disks{{u"", 1u}};
  const Common::Error result = ErrorOf([&] {
    Plan(view, DiskAutomapping{disks, checkpoints}, [&](auto& mapped) {
      return Manager::MakeAutomapDisksRequest(mapped, disks, {}, checkpoints);
    }).ThrowIfFailed();
  });
  ExpectTakenOrRefused(result,
                       "Asked to map the disks onto the target, the disk manager "
                       "answered with a view that plans nothing more");
}

TEST_F(DiskManagerUtils, AnalysesWhichFileSystemsAVolumeMayTake) {
  DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.FileSystem = u"FS_EXT2", .Size = 10 * MiB})
      .Volume({.FileSystem = u"FS_NTFS", .Size = 10 * MiB});
  Disks.SetMachine(machine);
  const DiskModel view = DescribeMachine(Target, {});
  const auto analyse = [&](std::uint32_t space) {
    Context context{.TargetSpaceId = space};
    Analysis analysis;
    EXPECT_FALSE(ExecuteRequest(view.Request(Manager::Analyse, context, analysis), Target));
    return analysis.PossibleFilesystemTypes.value_or(std::set<std::u16string>{});
  };
  EXPECT_EQ(analyse(102), (std::set<std::u16string>{u"FS_EXT2", u"FS_EXT3FS"}));
  EXPECT_EQ(analyse(103), (std::set<std::u16string>{u"FS_NTFS"}));
}

TEST_F(DiskManagerUtils, ResolvesAndGeneratesStridsOfTheCurrentNumbers) {
  const DiskModel view = DescribeMachine(Target, {});
  std::list<Object> named{{u"disk-1", std::nullopt}, {u"vol-1-1", std::nullopt}};
  ASSERT_FALSE(ExecuteRequest(view.Request(Manager::ResolveStrids, named), Target));
  EXPECT_THAT(named, ElementsAre(Object{u"disk-1", 1u}, Object{u"vol-1-1", 102u}));

  std::list<Object> numbered{{u"", 104u}};
  ASSERT_FALSE(ExecuteRequest(view.Request(Manager::GenerateStrids, numbered), Target));
  EXPECT_EQ(numbered.front().Strid, u"vol-1-2");

  std::list<Object> unknown{{u"vol-9-9", std::nullopt}};
  EXPECT_EQ(ExecuteRequest(view.Request(Manager::ResolveStrids, unknown), Target).GetCode(),
            DiskLayout::NotFoundCode);
}

TEST_F(DiskManagerUtils, OpensABackupAsTheSourceOnlyWithItsPassword) {
  Context nothing;
  const DiskModel view =
      OpenBackupDiskView(Target, std::u16string(Slice), {u"ann", u"pw"}, u"secret", nothing);
  ASSERT_TRUE(view.HasSource());
  EXPECT_EQ(RecordsOf(view, Side::Source).Groups.at(0)->Spaces.at(1)->ID, 10003u);
  EXPECT_EQ(UnmodelledView(view)->SourceArchiveUri, Slice);
  const auto [sent, backup] = Service.GetCalls(Manager::SetSource).at(0);
  EXPECT_EQ(backup, (ComputerIdentifier{0, std::u16string(Slice), u"secret", {u"ann", u"pw"}}));
  EXPECT_EQ(sent->ID, 1u);

  EXPECT_EQ(ErrorOf([&] {
              OpenBackupDiskView(Target, std::u16string(Slice), {}, u"wrong", nothing);
            }).GetCode(),
            Fake::DiskManager::WrongPasswordCode);
  EXPECT_THAT(Service.GetCalls(Manager::Apply), testing::SizeIs(1));
}

TEST_F(DiskManagerUtils, SetsNoSourceWhenTheViewCannotBeHad) {
  Service.Fail(Manager::GetView, 0x40003);
  Context nothing;
  EXPECT_EQ(ErrorOf([&] {
              OpenBackupDiskView(Target, std::u16string(Slice), {}, u"", nothing);
            }).GetCode(),
            0x40003u);
  EXPECT_THAT(Service.GetCalls(Manager::SetSource), IsEmpty());
}

TEST_F(DiskManagerUtils, RefusesAReplyWithoutTheViewOrItsMachines) {
  Service.Handle(Manager::GetView,
                 [](ViewPtr& view, const ComputerIdentifier&) { view = std::make_shared<View>(); });
  EXPECT_EQ(ErrorOf([&] { DescribeMachine(Target, {}); }).GetCode(),
            Binding::Code::UnreadableReply);

  Service.Handle(Manager::GetView, [](ViewPtr& view, const ComputerIdentifier&) {
    view = std::make_shared<View>(View{.Target = std::make_shared<Computer>()});
  });
  Service.Handle(Manager::SetSource,
                 [](ViewPtr& view, const ComputerIdentifier&) { view = nullptr; });
  // A change answered without the view is no view to take.
  Context nothing;
  EXPECT_EQ(ErrorOf([&] { OpenBackupDiskView(Target, u"b", {}, u"", nothing); }).GetCode(),
            DiskManagement::Code::NewViewContradicted);
  EXPECT_THAT(Service.GetCalls(Manager::Apply), IsEmpty());
}

TEST_F(DiskManagerUtils, FindsByPatternInTheSourceOrTheTarget) {
  Context nothing;
  const DiskModel view = OpenBackupDiskView(Target, std::u16string(Slice), {}, u"secret", nothing);
  // The strid of the one space found, or nothing.
  const auto source = [&](const char16_t* pattern) {
    std::vector<DiskManagement::ModelSpace> spaces;
    EXPECT_FALSE(FindSourceSpacesByPattern(Target, view, Plain(pattern), spaces));
    return spaces.size() == 1 ? spaces[0].Strid() : u"";
  };
  for (const char16_t* pattern : {u"E:", u"E", u"oss_number#1-3", u"1-2", u"backed-up-E"})
    EXPECT_EQ(source(pattern), u"backed-up-E");
  for (const char16_t* pattern : {u"1-3", u"oss_number#1-2", u"Z", u"C"})
    EXPECT_EQ(source(pattern), u"");

  // The lookups answer the model's own items of the side searched.
  std::vector<DiskManagement::ModelSpace> own;
  ASSERT_FALSE(FindTargetSpacesByPattern(Target, view, Plain(u"C"), 10002, own));
  ASSERT_THAT(own, testing::SizeIs(1));
  EXPECT_EQ(own[0].Id(), 102u);
  EXPECT_TRUE(view.Layout().Holds(own[0]));
  own.clear();
  ASSERT_FALSE(FindSourceSpacesByPattern(Target, view, Plain(u"oss_number#1-3"), own));
  ASSERT_THAT(own, testing::SizeIs(1));
  EXPECT_EQ(own[0].Strid(), u"backed-up-E");
  EXPECT_TRUE(view.Layout(DiskManagement::Side::Source).Holds(own[0]));
  std::vector<DiskManagement::ModelDisk> ownDisks;
  ASSERT_FALSE(FindSourceDisksByPattern(Target, view, Plain(u"1"), ownDisks));
  ASSERT_THAT(ownDisks, testing::SizeIs(1));
  EXPECT_EQ(ownDisks[0].Number(), 1u);
  // The target holds no disk of that pattern: nothing is added.
  ASSERT_FALSE(FindTargetDisksByPattern(Target, view, Plain(u"2"), 1, ownDisks));
  EXPECT_THAT(ownDisks, testing::SizeIs(1));
}

/// What a lookup by a pattern came to: the one item found, where nothing is to be refused, or else
/// the refusal of an answer that contradicts what the pattern names, naming `refusal`.
void ExpectFoundOrRefused(const Common::Error& result, std::size_t found,
                          const std::string& refusal) {
  if (refusal.empty()) {
    EXPECT_FALSE(result) << Common::Utf16ToUtf8(std::u16string(result.GetText()));
    EXPECT_EQ(found, 1u);
    return;
  }
  EXPECT_EQ(result.GetCode(), Code::AnswerContradicted);
  EXPECT_THAT(Common::Utf16ToUtf8(std::u16string(result.GetText())), testing::HasSubstr(refusal));
}

TEST_F(DiskManagerUtils, HoldsASpaceFoundByAPatternToWhatThePatternNames) {
  // The disk manager answers the space of the ID, as its view holds it, or with another strid.
  std::uint32_t answer = 0;
  std::u16string strid;
  const auto answered = [&](const Computer& side) {
    for (const auto& group : side.Groups) {
      for (const auto& space : group->Spaces) {
        if (space->ID != answer)
          continue;
        auto copy = std::make_shared<Space>(*space);
        if (!strid.empty())
          copy->SpaceVolume->Strid = strid;
        return copy;
      }
    }
    auto made = std::make_shared<Space>();
    made->ID = answer;
    return made;
  };
  Service.Handle(
      Manager::FindSourceSpacesByPattern,
      [&](const ViewPtr& view, const std::u16string&, std::vector<std::shared_ptr<Space>>& found) {
        found = {answered(*view->Source)};
      });
  Service.Handle(
      Manager::FindTargetSpacesByPattern,
      [&](const ViewPtr& view, const std::u16string&, std::uint32_t,
          std::vector<std::shared_ptr<Space>>& found) { found = {answered(*view->Target)}; });
  Context nothing;
  const DiskModel view = OpenBackupDiskView(Target, std::u16string(Slice), {}, u"secret", nothing);

  struct Case {
    bool OfTarget;
    std::u16string Pattern;
    std::uint32_t Answer;
    std::u16string Strid;
    /// Empty where the answer is taken.
    std::string Refusal;
  };
  const std::string other = ", the disk manager answered with ";
  const std::string e = "1-3 (E) in space 10003 ('backed-up-E')";
  const std::string one = "1-1 in space 10002 ('vol-1-1')";
  const Case cases[] = {
      // The backup's disk 1 holds volume 1 and then volume 3, E: the pair counts places.
      {false, u"1-2", 10003, u"", ""},
      {false, u"1-2", 10002, u"",
       "Asked for what '1-2' names, " + e + other + one + ". Nothing was done."},
      {false, u"oss_number#1-3", 10003, u"", ""},
      {false, u"oss_number#1-3", 10002, u"", "names, " + e + other + one},
      {false, u"oss_number#1-2", 10003, u"", "names, no space" + other + e},
      {false, u"e:", 10002, u"", "'e:' names, " + e + other + one},
      {false, u"backed-up-E", 10002, u"", "names, " + e + other + one},
      {false, u"Dyn1", 10003, u"", "'Dyn1' names, no space" + other + e},
      {false, u"Unallocated-1-1", 10003, u"", "names, free space Unallocated-1-1" + other + e},
      // A GUID names the volume that carries it, in any case and with or without braces; one
      // that no volume carries, or the zero GUID, names none, whatever the disk manager picks.
      {false, u"{e0000000-0000-4000-8000-00000000000e}", 10003, u"", ""},
      {false, u"E0000000-0000-4000-8000-00000000000E", 10002, u"", "names, " + e + other + one},
      {false, u"E0000000-0000-4000-8000-00000000000F", 10003, u"", "names, no space" + other + e},
      {false, u"00000000-0000-0000-0000-000000000000", 10002, u"", "names, no space" + other + one},
      // A bare number is the volume's own number, on whichever disk has it.
      {false, u"3", 10003, u"", ""},
      {false, u"3", 10002, u"", "'3' names, " + e + other + one},
      {false, u"2", 10003, u"", "'2' names, no space" + other + e},
      {false, u"99999999999", 10002, u"", "names, no space" + other + one},
      // A pattern that only the disk manager reads, answered with a space that its view holds
      // otherwise, or not at all: the ID would lead the next requests elsewhere.
      {false, u"vol-*", 10002, u"", ""},
      {false, u"vol-*", 10002, u"backed-up-E",
       "Asked for what 'vol-*' names" + other +
           "1-1 in space 10002 ('backed-up-E'), where its view holds " + one +
           ". Nothing was done."},
      {false, u"vol-*", 77, u"", "with free space in space 77, where its view holds no space."},
      // The machine's disk 1: C, free space, the zone, free space.
      {true, u"C", 102, u"", ""},
      {true, u"C", 104, u"",
       "'C' names, 1-1 (C) in space 102 ('vol-1-1')" + other + "1-2 in space 104"},
      {true, u"C0000000-0000-4000-8000-00000000000C", 102, u"", ""},
      {true, u"C0000000-0000-4000-8000-00000000000C", 104, u"", "names, 1-1 (C) in space 102"},
      {true, u"1", 104, u"", "'1' names, 1-1 (C) in space 102 ('vol-1-1')" + other + "1-2"},
      {true, u"Unallocated-1-2", 105, u"", ""},
      {true, u"Unallocated-1-2", 103, u"",
       "names, free space Unallocated-1-2" + other + "free space Unallocated-1-1"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(Common::Utf16ToUtf8(each.Pattern));
    answer = each.Answer;
    strid = each.Strid;
    std::vector<DiskManagement::ModelSpace> spaces;
    const Common::Error result = ErrorOf([&] {
      const Common::Error refusal =
          each.OfTarget
              ? FindTargetSpacesByPattern(Target, view, Plain(each.Pattern), 10002, spaces)
              : FindSourceSpacesByPattern(Target, view, Plain(each.Pattern), spaces);
      ASSERT_FALSE(refusal);
    });
    ExpectFoundOrRefused(result, spaces.size(), each.Refusal);
  }
}

TEST_F(DiskManagerUtils, HoldsADiskFoundByAPatternToWhatThePatternNames) {
  // The machine and its backup: disk 1 (ID 1, 'disk-1') with C, and disk 2 (ID 2, 'second').
  DiskLayout two;
  two.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
  two.AddDisk(2, 100 * MiB, {.Strid = u"second"});
  Disks.SetMachine(two);
  const std::u16string slice = u"/srv/vault#arl:/vault/machine/disks/B2";
  Disks.AddBackup(slice, two, u"secret");
  // The disk manager answers the disk of the ID as its view holds it, or of another number or
  // strid, or one that its view does not hold.
  std::uint32_t answer = 0;
  std::optional<std::uint32_t> number;
  std::u16string strid;
  const auto answered = [&](const Computer& side) {
    auto made = std::make_shared<Disk>(Disk{.ID = answer});
    for (const auto& disk : side.Disks) {
      if (disk->ID == answer)
        made = std::make_shared<Disk>(*disk);
    }
    made->NtNumber = number.value_or(made->NtNumber);
    if (!strid.empty())
      made->Strid = strid;
    return made;
  };
  Service.Handle(Manager::FindSourceDisksByPattern, [&](const ViewPtr& view, const std::u16string&,
                                                        std::vector<std::shared_ptr<Disk>>& found) {
    found = {answered(*view->Source)};
  });
  Service.Handle(
      Manager::FindTargetDisksByPattern,
      [&](const ViewPtr& view, const std::u16string&, std::uint32_t,
          std::vector<std::shared_ptr<Disk>>& found) { found = {answered(*view->Target)}; });
  Context nothing;
  const DiskModel view = OpenBackupDiskView(Target, slice, {}, u"secret", nothing);

  struct Case {
    bool OfTarget;
    std::u16string Pattern;
    std::uint32_t Answer;
    std::optional<std::uint32_t> Number;
    std::u16string Strid;
    /// Empty where the answer is taken.
    std::string Refusal;
  };
  const std::string other = ", the disk manager answered with ";
  const Case cases[] = {
      // A number, as the listings write a disk, names the disk of that number.
      {false, u"1", 1, {}, u"", ""},
      {false, u"01", 1, {}, u"", ""},
      {false, u"disk 1", 1, {}, u"", ""},
      {false,
       u"1",
       2,
       {},
       u"",
       "Asked for what '1' names, disk 1" + other + "disk 2 (ID 2, second). Nothing was done."},
      {false, u"Disk 2", 2, 1, u"", "'Disk 2' names, disk 2" + other + "disk 1 (ID 2, second)"},
      {true, u"2", 2, {}, u"", ""},
      {true, u"2", 1, {}, u"", "'2' names, disk 2" + other + "disk 1 (ID 1, disk-1)"},
      {true, u"1", 1, {}, u"disk-9", "'1' names, disk 1" + other + "disk 1 (ID 1, disk-9)"},
      // One that no disk carries names none, whatever the disk manager picks for it.
      {false,
       u"3",
       1,
       {},
       u"",
       "Asked for what '3' names, no disk" + other + "disk 1 (ID 1, disk-1)"},
      {true, u"99999999999", 2, {}, u"", "names, no disk" + other + "disk 2 (ID 2, second)"},
      // So does the strid of a disk.
      {false, u"second", 2, {}, u"", ""},
      {false, u"second", 1, {}, u"", "'second' names, disk 2" + other + "disk 1 (ID 1, disk-1)"},
      // A pattern that only the disk manager reads, answered with a disk that its view holds
      // otherwise, or not at all: the ID would lead the next requests elsewhere.
      {true, u"disk-*", 1, {}, u"", ""},
      {true,
       u"disk-*",
       1,
       {},
       u"second",
       "Asked for what 'disk-*' names" + other +
           "disk 1 (ID 1, second), where its view holds disk 1 (ID 1, disk-1). Nothing was done."},
      {false, u"disk-*", 2, 7, u"", "disk 7 (ID 2, second), where its view holds disk 2 (ID 2"},
      {false, u"disk-*", 9, {}, u"", "with disk 0 (ID 9, ), where its view holds no disk."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(Common::Utf16ToUtf8(each.Pattern));
    answer = each.Answer;
    number = each.Number;
    strid = each.Strid;
    std::vector<DiskManagement::ModelDisk> disks;
    const Common::Error result = ErrorOf([&] {
      const Common::Error refusal =
          each.OfTarget ? FindTargetDisksByPattern(Target, view, Plain(each.Pattern), 1, disks)
                        : FindSourceDisksByPattern(Target, view, Plain(each.Pattern), disks);
      ASSERT_FALSE(refusal);
    });
    ExpectFoundOrRefused(result, disks.size(), each.Refusal);
  }
}

TEST_F(DiskManagerUtils, HoldsWhatIsFoundInTheSourceOfAModelThatHasNoneToNothing) {
  // Before a backup is set as its source, a model has only its target: a disk manager that
  // answers a source lookup out of the target is believed about nothing.
  Service.Handle(
      Manager::FindSourceSpacesByPattern,
      [](const ViewPtr& view, const std::u16string&, std::vector<std::shared_ptr<Space>>& found) {
        found = {view->Target->Groups.at(0)->Spaces.at(0)};
      });
  Service.Handle(Manager::FindSourceDisksByPattern, [](const ViewPtr& view, const std::u16string&,
                                                       std::vector<std::shared_ptr<Disk>>& found) {
    found = {view->Target->Disks.at(0)};
  });
  const DiskModel machine = DescribeMachine(Target, {});
  ASSERT_FALSE(machine.HasSource());
  std::vector<DiskManagement::ModelSpace> spaces;
  EXPECT_EQ(ErrorOf([&] {
              (void)FindSourceSpacesByPattern(Target, machine, Plain(u"vol-*"), spaces);
            }).GetCode(),
            Code::AnswerContradicted);
  EXPECT_THAT(spaces, IsEmpty());
  std::vector<DiskManagement::ModelDisk> disks;
  EXPECT_EQ(ErrorOf([&] {
              (void)FindSourceDisksByPattern(Target, machine, Plain(u"disk-*"), disks);
            }).GetCode(),
            Code::AnswerContradicted);
  EXPECT_THAT(disks, IsEmpty());

  // The target's own lookups find the same items there.
  ASSERT_FALSE(FindTargetSpacesByPattern(Target, machine, Plain(u"C"), 0, spaces));
  ASSERT_THAT(spaces, testing::SizeIs(1));
  EXPECT_EQ(spaces[0].Id(), 102u);
  ASSERT_FALSE(FindTargetDisksByPattern(Target, machine, Plain(u"1"), 0, disks));
  ASSERT_THAT(disks, testing::SizeIs(1));
  EXPECT_EQ(disks[0].Id(), 1u);
}

TEST_F(DiskManagerUtils, GivesTheStridOfAVolumeInABackupByNumberOrPosition) {
  const BackupAccess backup{std::u16string(Slice), u"secret", {}};
  const auto strids = [&](std::initializer_list<std::u16string_view> texts, bool byNumber) {
    std::vector<VolumeVariant> volumes;
    for (const std::u16string_view text : texts)
      volumes.push_back(MakeVolumeVariant(text));
    return GetVolumeMountStrids(Target, backup, volumes, byNumber, "volume");
  };
  EXPECT_EQ(strids({u"1-2"}, false), std::vector<std::u16string>{u"backed-up-E"});
  EXPECT_EQ(strids({u"1-3"}, true), std::vector<std::u16string>{u"backed-up-E"});
  EXPECT_EQ(strids({u"E"}, false), std::vector<std::u16string>{u"backed-up-E"});
  EXPECT_EQ(ErrorOf([&] { strids({u"1-2"}, true); }).GetCode(), Code::VolumeNotFound);
  // One volume under two names.
  EXPECT_EQ(ErrorOf([&] { strids({u"1-3", u"e:"}, true); }).GetCode(), Code::InvalidArgument);
}

}  // namespace
}  // namespace CommandLine
