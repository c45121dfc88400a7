#include <gtest/gtest.h>

#include "domains/disk_new_view/disk_model.h"
#include "interfaces/migration.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace MigrationManagement {
namespace {

using Testing::IsTrait;

TEST(MigrationManager, MixesThreeVersionsAndBothOptionalsInOneRequest) {
  const Testing::ScopedObscurerKey key;
  VMRestoreParameters parameters;
  parameters.VM.Memory = 1024;
  auto view = std::make_shared<DiskManagement::View>();
  view->Target = std::make_shared<DiskManagement::Computer>();
  view->Source = std::make_shared<DiskManagement::Computer>();
  view->Source->OperatingSystems = {std::make_shared<DiskManagement::OperatingSystem>(
      DiskManagement::OperatingSystem{.SpaceID = 3})};
  parameters.DiskRecoveryConfigurations = {{.ID = u"d", .Metadata = {{.Key = {"k", 2}}}}};

  // The view goes in only as the model's request of the recovery writes it.
  const std::string packet =
      DiskManagement::DiskModel(view).Restore(parameters)->WriteRequestPacket();

  const std::string fragments[] = {
      "<params><VM version=\"17\"><Type>23</Type>",
      "<Memory><optional_type><is_null>0</is_null><value>1024</value></optional_type></Memory>",
      "<Network><IsTemplate>",
      "<DMView><shared_ptr><raw_ptr><ptr_mark>1</ptr_mark><ptr_value version=\"54\">",
      "<SpaceID><checked_type><is_init>1</is_init><value>3</value></checked_type></SpaceID>",
      "<DiskRecoveryConfigurations><vector><item version=\"1\"><ID>d</ID>",
      "<Metadata><list><item version=\"17\"><Key><ID>k</ID><Flags>2</Flags>" +
          IsTrait("MigrationManagement::VMDiskMetadataKey") + "</Key>",
  };
  for (const std::string& fragment : fragments)
    EXPECT_NE(packet.find(fragment), std::string::npos) << fragment << "\nin\n" << packet;
}

}  // namespace
}  // namespace MigrationManagement
