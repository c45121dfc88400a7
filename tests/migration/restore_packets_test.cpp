#include <gmock/gmock.h>

#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/walking_route.h"
#include "domains/disk_new_view/disk_model.h"
#include "interfaces/migration.h"
#include "tests/support/definitions/packet_text.h"
#include "types/migration_restore.h"

namespace MigrationManagement {
namespace {

using Testing::IsTrait;

std::string Absent(std::string_view name) {
  return "<" + std::string(name) + "><optional_type><is_null>1</is_null></optional_type></" +
         std::string(name) + ">";
}

std::string NullPointer(std::string_view name) {
  return "<" + std::string(name) + "><shared_ptr><raw_ptr><ptr_mark>0</ptr_mark></raw_ptr>" +
         "</shared_ptr></" + std::string(name) + ">";
}

TEST(RestorePackets, SendTheConfigurationTheViewAndTheFlagsOfARecoveryAndTakeBackNoView) {
  const Testing::ScopedObscurerKey key;
  VMRestoreParameters parameters{.VM = {.Type = 1,
                                        .Name = u"web",
                                        .Memory = 1024,
                                        .Disks = {{.Index = 1,
                                                   .Size = 4096,
                                                   .Type = 2,
                                                   .SectorSize = 512,
                                                   .DeleteOnTermination = true}}},
                                 .Flags = 0x11};
  const DiskManagement::DiskModel model(std::make_shared<DiskManagement::View>(
      DiskManagement::View{.Target = std::make_shared<DiskManagement::Computer>(), .ID = 7}));

  const std::string disk =
      "<item><Index>1</Index><Size>4096</Size><Type>2</Type><Volumes><vector></vector></Volumes>"
      "<AllocationType>0</AllocationType><BusNumber>0</BusNumber><DeviceNumber>0</DeviceNumber>"
      "<SectorSize>512</SectorSize><Metadata><list></list></Metadata><Storage></Storage>"
      "<IsBoot>0</IsBoot><DeleteOnTermination>1</DeleteOnTermination>"
      "<StoragePolicyID></StoragePolicyID>" +
      IsTrait("MigrationManagement::VMDisk") + "</item>";
  const std::string machine =
      "<VM version=\"17\"><Type>1</Type><Storage></Storage><Name>web</Name>"
      "<Memory><optional_type><is_null>0</is_null><value>1024</value></optional_type></Memory>" +
      Absent("Processors") + "<Disks><vector>" + disk + "</vector></Disks><TargetUri></TargetUri>" +
      Absent("Host") + "<ExtraConfiguration><map></map></ExtraConfiguration>" +
      "<Firmware>0</Firmware>" + Absent("ResourcePoolID") +
      "<Network><IsTemplate>0</IsTemplate><NetworkAdapters><vector></vector></NetworkAdapters>" +
      IsTrait("MigrationManagement::NetworkSettings") + "</Network>" + Absent("InventoryPath") +
      Absent("ProcessorCores") + "<Version></Version>" + Absent("ProjectID") +
      Absent("ProcessorsMax") + Absent("CoreThreads") + Absent("FlavorID") +
      IsTrait("MigrationManagement::VMConfiguration") + "</VM>";
  const std::string password =
      "<Password>55oh0T0PHTN8ZxEJOw5jJ4oTEEQsAg=="
      "<traits><trait  name=\"Obscured\" type=\"NilValue\"></trait></traits></Password>";
  const std::string logon =
      "<LoginCredentials version=\"1\"><UserName></UserName>"
      "<Password></Password>" +
      IsTrait("AccessManagement::Logon") + "</LoginCredentials>";
  const std::string view =
      "<DMView><shared_ptr><raw_ptr><ptr_mark>1</ptr_mark><ptr_value version=\"54\">"
      "<Script></Script><SourceArchiveUri></SourceArchiveUri><Target><shared_ptr><raw_ptr>"
      "<ptr_mark>1</ptr_mark><ptr_value><ID>0</ID><Groups><vector></vector></Groups>"
      "<Disks><vector></vector></Disks><OperatingSystems><vector></vector></OperatingSystems>"
      "<BootType>0</BootType><ArchiveSupportingID>0</ArchiveSupportingID><IsLocal>0</IsLocal>" +
      IsTrait("DiskManagement::Computer") + "</ptr_value></raw_ptr></shared_ptr></Target>" +
      NullPointer("Source") + "<ID>7</ID><CryptoInformation></CryptoInformation>" + password +
      logon +
      "<VerifyBefore>0</VerifyBefore><VerifyAfter>0</VerifyAfter><TargetIdentifier><ID>0</ID>"
      "<SliceUri></SliceUri>" +
      password + logon + IsTrait("DiskManagement::ComputerIdentifier") + "</TargetIdentifier>" +
      IsTrait("DiskManagement::View") + "</ptr_value></raw_ptr></shared_ptr></DMView>";

  const Binding::RequestPtr request = model.Restore(parameters);
  EXPECT_EQ(request->WriteRequestPacket(),
            Testing::Packet("<request_MigrationManager_Restore><params>" + machine + view +
                            "<Flags>17</Flags><DiskRecoveryConfigurations><vector></vector>"
                            "</DiskRecoveryConfigurations></params>"
                            "</request_MigrationManager_Restore>"));
  // The caller's parameters never held the view, and take the answer without the one it carries.
  EXPECT_EQ(parameters.DMView, nullptr);
  ASSERT_FALSE(request->ReadReplyPacket(Testing::Packet(
      "<reply_MigrationManager_Restore><result>AQ==</result><params>" + machine + view +
      "<Flags>18</Flags><DiskRecoveryConfigurations><vector></vector>"
      "</DiskRecoveryConfigurations></params></reply_MigrationManager_Restore>")));
  EXPECT_EQ(parameters.Flags, 18u);
  EXPECT_EQ(parameters.VM.Name, u"web");
  EXPECT_EQ(parameters.DMView, nullptr);
}

TEST(RestorePackets, WriteTheArgumentOfTheOneMessageAsItsTree) {
  RestoreVmArguments arguments(Por::Unit(Por::Composite{}));
  VmRestoreOptions machine(Por::Unit(Por::Composite{}));
  machine.SetVMName(u"web");
  machine.SetVMType(5);
  arguments.SetVmOptions(machine);
  Por::Blob blob;
  Por::Util::WriteUnitToBlob(arguments.CloneUnit(), blob);
  // A composite "VmOptions" of the text "VMName" and the 16-bit "VMType".
  EXPECT_EQ(Common::Utf16ToUtf8(Common::Base64Encode(blob)),
            "VUNQDRIAAABWAG0ATwBwAHQAaQBvAG4AcwBVQ1ANDAAAAFYATQBOAGEAbQBlAFUNBgAAAHcAZQBiAEVQDQwA"
            "AABWAE0AVAB5AHAAZQBVBAUARUVF");
}

}  // namespace
}  // namespace MigrationManagement
