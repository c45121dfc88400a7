#include <gtest/gtest.h>

#include "domains/disk_new_view/described_view.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "interfaces/disk.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/disk_model/unmodelled_view.h"
#include "tests/support/errors.h"

namespace DiskManagement {
namespace {

using namespace DiskManager;
using Testing::IsTrait;
using Testing::Packet;

const std::string NullPointer =
    "<shared_ptr><raw_ptr><ptr_mark>0</ptr_mark></raw_ptr></shared_ptr>";

std::string PointerTo(const std::string& contents) {
  return "<shared_ptr><raw_ptr><ptr_mark>1</ptr_mark><ptr_value version=\"54\">" + contents +
         "</ptr_value></raw_ptr></shared_ptr>";
}

std::string Present(const std::string& value) {
  return "<checked_type><is_init>1</is_init><value>" + value + "</value></checked_type>";
}

std::string Reply(const std::string& method, const std::string& arguments) {
  return Packet("<reply_DiskManager_" + method + "><result>AQ==</result>" + arguments +
                "</reply_DiskManager_" + method + ">");
}

TEST(DiskManager, SendsASharedViewWholeWithItsPasswordsObscured) {
  const Testing::ScopedObscurerKey key;
  const auto view = std::make_shared<View>();
  view->Script = "plan";
  view->Target = std::make_shared<Computer>(Computer{.ID = 4, .IsLocal = true});
  view->Password = view->TargetIdentifier.Password = u"open sesame";
  view->LoginCredentials = {u"bob", u"pw"};

  const std::string password =
      "<Password>" + key.OpenSesame +
      R"(<traits><trait  name="Obscured" type="NilValue"></trait></traits></Password>)";
  const std::string logon = IsTrait("AccessManagement::Logon") + "</LoginCredentials>";
  EXPECT_EQ(
      DiskModel(view).Request(Perform)->WriteRequestPacket(),
      Packet("<request_DiskManager_Perform><task>" +
             PointerTo("<Script>plan</Script><SourceArchiveUri></SourceArchiveUri><Target>"
                       "<shared_ptr><raw_ptr><ptr_mark>1</ptr_mark><ptr_value><ID>4</ID>"
                       "<Groups><vector></vector></Groups><Disks><vector></vector></Disks>"
                       "<OperatingSystems><vector></vector></OperatingSystems>"
                       "<BootType>0</BootType><ArchiveSupportingID>0</ArchiveSupportingID>"
                       "<IsLocal>1</IsLocal>" +
                       IsTrait("DiskManagement::Computer") +
                       "</ptr_value></raw_ptr></shared_ptr></Target><Source>" + NullPointer +
                       "</Source><ID>0</ID><CryptoInformation></CryptoInformation>" + password +
                       "<LoginCredentials version=\"1\"><UserName>bob</UserName>"
                       "<Password>pw</Password>" +
                       logon +
                       "<VerifyBefore>0</VerifyBefore><VerifyAfter>0</VerifyAfter>"
                       "<TargetIdentifier><ID>0</ID><SliceUri></SliceUri>" +
                       password +
                       "<LoginCredentials version=\"1\"><UserName></UserName>"
                       "<Password></Password>" +
                       logon + IsTrait("DiskManagement::ComputerIdentifier") +
                       "</TargetIdentifier>" + IsTrait("DiskManagement::View")) +
             "</task></request_DiskManager_Perform>"));
}

TEST(DiskManager, SendsObjectsUnderTheirOtherNameAndKeepsResultsOutOfTheRequest) {
  Binding::NewView<View> view(nullptr, Setting::Selection);
  std::vector<Checkpoint> checkpoints(1);

  const auto request =
      MakeAutomapDisksRequest(view, {{u"sda", 7}, {u"sdb", std::nullopt}},
                              {.SignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO}, checkpoints);

  const std::string itemEnd = "</ID>" + IsTrait("DiskManagement::BackupObject") + "</item>";
  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_DiskManager_AutomapDisks><view>" + NullPointer +
                   "</view><sourceIDs><list><item version=\"54\"><Strid>sda</Strid><ID>" +
                   Present("7") + itemEnd +
                   "<item version=\"54\"><Strid>sdb</Strid><ID>"
                   "<checked_type><is_init>0</is_init></checked_type>" +
                   itemEnd +
                   "</list></sourceIDs><options><OriginalMappingOnly>0</OriginalMappingOnly>"
                   "<SignatureMode><NtSignatureMode>NT_SIGNATURE_AUTO</NtSignatureMode>"
                   "</SignatureMode><UseIncrementalRollback>0</UseIncrementalRollback>"
                   "<TargetBootMode>0</TargetBootMode>"
                   "<KeepOriginalPartitionSizes>0</KeepOriginalPartitionSizes></options>"
                   "</request_DiskManager_AutomapDisks>"));
}

TEST(DiskManager, OnlyAChangingCallReplacesTheViewAndNoneTouchesTheOldOne) {
  // The hold compares the views' secrets as they travel.
  const Testing::ScopedObscurerKey key;
  const auto original = std::make_shared<View>(
      View{.Script = "before\n", .Target = std::make_shared<Computer>(), .ID = 9});
  const std::string results =
      "<view>" + PointerTo("<Script>after&#10;</Script><Target>" + PointerTo("") + "</Target>") +
      "</view><context><Size>" + Present("512") + "</Size></context>";
  const DiskModel model(original);
  auto view = original;
  Context probed;
  Analysis analysis;
  Context applied;

  ASSERT_FALSE(
      model.Request(Analyse, probed, analysis)->ReadReplyPacket(Reply("Analyse", results)));
  EXPECT_EQ(UnmodelledView(model), original);
  EXPECT_EQ(probed.Size, 512u);

  // The new view comes only out of its hold, which holds it to the context sent: one that names
  // no space plans nothing, and the view answered is a new one that holds what the old did.
  const Context asked = applied;
  Binding::NewView<View> changed(view, PartitionPlan{asked, applied});
  const std::string kept =
      "<view>" +
      PointerTo("<Script>before&#10;</Script><Target>" + PointerTo("") + "</Target><ID>9</ID>") +
      "</view><context><Size>" + Present("512") + "</Size></context>";
  ASSERT_FALSE(MakeApplyRequest(changed, applied)->ReadReplyPacket(Reply("Apply", kept)));
  EXPECT_EQ(view, original);
  view = DiskManagement::UnmodelledView(changed.Hold());
  EXPECT_NE(view, original);
  EXPECT_EQ(view->Script, "before\n");
  EXPECT_EQ(view->ID, 9u);
  EXPECT_EQ(applied.Size, 512u);
  EXPECT_EQ(original->Script, "before\n");
  // Nor may it plan anything.
  const Context unplanned;
  Binding::NewView<View> planned(original, PartitionPlan{unplanned, applied});
  ASSERT_FALSE(MakeApplyRequest(planned, applied)->ReadReplyPacket(Reply("Apply", results)));
  EXPECT_ERROR(0x952730, planned.Hold());
}

TEST(DiskManager, ReadsSpacesWithAndWithoutVolumes) {
  const std::string volume =
      "<MountPoints><set><item>/srv</item><item>/home</item></set></MountPoints>"
      "<Strid>vol-1</Strid><HiddenType><HiddenMode>HM_NT</HiddenMode></HiddenType>";
  const std::string items =
      "<item>" + PointerTo("<ID>1</ID><SpaceVolume>" + PointerTo(volume) + "</SpaceVolume>") +
      "</item><item>" + PointerTo("<ID>2</ID><SpaceVolume>" + NullPointer + "</SpaceVolume>") +
      "</item>";
  const std::string group = PointerTo("<Spaces><vector>" + items + "</vector></Spaces>");
  DescribedView described;

  ASSERT_FALSE(described.Request({})->ReadReplyPacket(Reply(
      "GetView",
      "<view>" +
          PointerTo("<Target>" +
                    PointerTo("<Groups><vector><item>" + group + "</item></vector></Groups>") +
                    "</Target>") +
          "</view>")));

  const std::shared_ptr<View> view = DiskManagement::UnmodelledView(described.Hold());
  ASSERT_TRUE(view && view->Target);
  ASSERT_EQ(view->Target->Groups.size(), 1u);
  const std::vector<std::shared_ptr<Space>>& spaces = view->Target->Groups[0]->Spaces;
  ASSERT_EQ(spaces.size(), 2u);
  ASSERT_TRUE(spaces[0]->SpaceVolume);
  EXPECT_EQ(spaces[0]->SpaceVolume->MountPoints, (std::set<std::u16string>{u"/home", u"/srv"}));
  EXPECT_EQ(spaces[0]->SpaceVolume->Strid, u"vol-1");
  EXPECT_EQ(spaces[0]->SpaceVolume->HiddenType, HiddenMode::HM_NT);
  EXPECT_EQ(spaces[1]->ID, 2u);
  EXPECT_FALSE(spaces[1]->SpaceVolume);
}

}  // namespace
}  // namespace DiskManagement
