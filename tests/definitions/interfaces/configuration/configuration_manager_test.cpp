#include <gtest/gtest.h>

#include "interfaces/configuration.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace ConfigurationManagement {
namespace {

using ConfigurationManager::MakeGetConfigurationRequest;
using Configurations = std::list<std::shared_ptr<ConfigurationBase>>;

std::string Item(const std::string& kind, const std::string& members) {
  return "<item><ConfigurationBase><polyType>" + kind + "</polyType>" + members +
         "</ConfigurationBase></item>";
}

std::string ListOf(const std::string& items) {
  return "<configuration><list>" + items + "</list></configuration>";
}

Common::Error ReadReply(const std::string& arguments, Configurations& configurations) {
  return MakeGetConfigurationRequest({0}, false, configurations)
      ->ReadReplyPacket(
          Testing::Packet("<reply_ConfigurationManager_GetConfiguration><result>AQ==</result>" +
                          arguments + "</reply_ConfigurationManager_GetConfiguration>"));
}

TEST(GetConfiguration, WritesEachBlockUnderItsCategory) {
  const auto reporting = std::make_shared<HcepConfiguration>();
  reporting->Category = 13;
  Configurations configurations{reporting};

  EXPECT_EQ(MakeGetConfigurationRequest({13}, true, configurations)->WriteRequestPacket(),
            Testing::Packet(
                "<request_ConfigurationManager_GetConfiguration>"
                "<categories><list><item>13</item></list></categories><getDefault>1</getDefault>"
                "<configuration><list><item><ConfigurationBase><polyType>13</polyType><impl>"
                "<Reporting version=\"55\"><IsEnabled>0</IsEnabled>" +
                Testing::IsTrait("ConfigurationManagement::HcepReportingConfiguration") +
                "</Reporting><Category>13</Category></impl></ConfigurationBase></item></list>"
                "</configuration></request_ConfigurationManager_GetConfiguration>"));
}

TEST(GetConfiguration, SkipsUnknownKindsAndKeepsTheDefaultsOfMissingMembers) {
  const std::string protection =
      "<impl><Backup><CompressionLevel><Level>3</Level></CompressionLevel></Backup></impl>";
  Configurations read;

  ASSERT_FALSE(
      ReadReply(ListOf(Item("23", "<impl></impl>") + Item("0", protection) + Item("9", "")), read));

  ASSERT_EQ(read.size(), 1u);
  const auto& backup = dynamic_cast<const ProtectionConfiguration&>(*read.front()).Backup;
  EXPECT_EQ(backup.CompressionLevel.Level, 3u);
  // A holder's override changes only the fields that it names.
  EXPECT_TRUE(backup.ErrorHandling.CommonErrorHandling.SilentMode);
  EXPECT_EQ(backup.ErrorHandling.CommonErrorHandling.ReattemptsCount, 30u);
  EXPECT_EQ(backup.SimultaneousBackups.SimultaneousBackupsNumber, 2u);
  EXPECT_EQ(backup.CentralizedSimultaneousBackups.SimultaneousBackupsNumber, std::nullopt);
}

TEST(GetConfiguration, FailsWhenTheAnswerCannotBeRead) {
  for (const std::string& arguments :
       {std::string(), std::string("<configuration></configuration>"), ListOf(Item("0", ""))}) {
    Configurations read;
    EXPECT_TRUE(ReadReply(arguments, read)) << arguments;
    EXPECT_TRUE(read.empty()) << arguments;
  }
}

}  // namespace
}  // namespace ConfigurationManagement
