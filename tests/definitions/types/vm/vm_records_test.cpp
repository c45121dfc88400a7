#include <gtest/gtest.h>

#include "data/por/dump.h"
#include "definitions/types/vm/exclude_disks_flag.h"
#include "types/replication.h"
#include "types/vm.h"
#include "types/vm_validation.h"

namespace VM {
namespace {

TEST(DeleteArgument, StoresItsNarrowIdentifierAsText) {
  DeleteArgument argument;
  EXPECT_EQ(argument.CloneUnit().Get<std::u16string>("ID"), u"");
  EXPECT_FALSE(argument.HasID());

  argument.SetID("0A-1B");
  EXPECT_EQ(argument.CloneUnit().Get<std::u16string>("ID"), u"0A-1B");
  EXPECT_TRUE(argument.HasID());
}

TEST(ExcludeDisksFlag, JoinsWhatTheRequestHolds) {
  Por::Unit request = Por::Composite{{"Path", u"/a"}};
  AddExcludeDisksFlag(request);
  EXPECT_EQ(request, Por::Unit(Por::Composite{{"Path", u"/a"}, {"ExcludeDisks", true}}));
}

TEST(ValidateSliceRequest, IsAlsoARequestToRunAMachine) {
  const Por::Unit unit = Virtualization::ValidateViaRunVM::ValidateSliceRequest().CloneUnit();

  for (const std::u16string name :
       {u"RunVmFromImage::RunVMRequest", u"Virtualization::ValidateViaRunVM::ValidateRequest",
        u"Virtualization::ValidateViaRunVM::ValidateSliceRequest"})
    EXPECT_TRUE(unit.HasTraitWithValue("Is", name));
  EXPECT_EQ(unit.As<Por::Composite>().size(), 16u);
  EXPECT_TRUE(unit.At("Resurrection.Hardware.MemorySize").HasTrait("Nil"));
  EXPECT_EQ(unit.Get<uint32_t>("ValidateOptions.ConvertToVMTimeut.PeriodType"), 4u);
}

TEST(ReplicateRequest, KeepsAllOfDerivedSettingsAndTheDefaultsOfUnsetOptions) {
  Replication::NewDestinationSettings settings;
  settings.SetDataStoreName(u"fast");
  Replication::ReplicateRequest request;
  request.SetTargetSettings(settings);

  const Por::Unit unit = request.CloneUnit();
  EXPECT_TRUE(
      unit.At("TargetSettings").HasTraitWithValue("Is", u"Replication::NewDestinationSettings"));
  EXPECT_EQ(unit.Get<std::u16string>("TargetSettings.DataStoreName"), u"fast");
  EXPECT_TRUE(unit.At("Behavior.Options.SimultaneousBackups").HasTrait("Nil"));
  EXPECT_EQ(request.GetBehavior().GetOptions().GetSimultaneousBackups().SimultaneousBackupsNumber,
            2u);
}

}  // namespace
}  // namespace VM
