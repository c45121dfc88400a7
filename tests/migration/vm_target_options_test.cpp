#include "migration/vm_target_options.h"

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/error_codes.h"
#include "interfaces/instance.h"
#include "migration/request_preparation.h"
#include "migration/restore_error_codes.h"
#include "requests/access/access_point.h"
#include "tests/support/errors.h"
#include "tests/support/failure.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/served_target/served_target.h"

namespace MigrationManagement {
namespace {

using Fake::NumberedGuid;

/// An ESX server "esx1" on host-1, version 6.7, and the machine "web" on it; the zero GUID is a
/// machine too, which no id names.
class VmTargetOptionsTest : public Testing::ServedTarget {
protected:
  VmTargetOptionsTest() {
    Vms.Add({.ID = NumberedGuid(1),
             .Type = 5,
             .FullPath = u"esx1",
             .Parameters = {{u"Type", u"vmwesx"}, {u"VSHost", u"host-1"}, {u"Version", u"6.7"}}});
    Vms.Add({.ID = NumberedGuid(2),
             .Type = 4,
             .FullPath = u"web",
             .Parameters = {{u"Name", u"web"}, {u"Uri", u"vm://web"}}});
    Vms.Add({.ID = {}, .Type = 4, .FullPath = u"zero", .Parameters = {{u"Uri", u"vm://zero"}}});
  }

  std::size_t Listings() {
    return Service.GetMessages(InstanceManagement::InstanceManager::GetIDs).size();
  }

  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(VmTargetOptionsTest, DecidesOnceWhetherTheMachineIsNew) {
  VmRestoreOptions named;
  named.SetVMName(u"web");
  VmTargetOptions existing(named, u"web");
  EXPECT_FALSE(existing.IsRestoreToNewVm(Target));
  const std::size_t asked = Listings();
  EXPECT_FALSE(existing.IsRestoreToNewVm(Target));
  EXPECT_EQ(Listings(), asked);

  const auto isNew = [&](const VmRestoreOptions& options) {
    return VmTargetOptions(options, GetVmNameText(options)).IsRestoreToNewVm(Target);
  };
  VmRestoreOptions other;
  other.SetVMName(u"db");
  EXPECT_TRUE(isNew(other));
  other.SetVMConfig(u"[ds1] db/db.vmx");
  other.SetVMType(1);
  EXPECT_FALSE(isNew(other));
  VmRestoreOptions typed;
  typed.SetVMType(1);
  EXPECT_TRUE(isNew(typed));

  EXPECT_EQ(FailureOf([&] { isNew(VmRestoreOptions()); }),
            (Failure{Code::VmNameMissing, u"The virtual machine name is not specified."}));
}

TEST_F(VmTargetOptionsTest, CompletesTheConfigurationFromTheOptionsAndTheServer) {
  VmRestoreOptions options;
  options.SetVMServerName(u"esx1");
  options.SetMemoryMB(4096);
  options.SetVMID(u"5E6C1A00-7D2B-4C8E-9F30-000000000002");
  options.SetVMStorage(LocationOptions());
  VmTargetOptions holder(options, u"5E6C1A00-7D2B-4C8E-9F30-000000000002");
  VMConfiguration configuration{.Type = 1, .Storage = u"[ds0]", .Disks = {{.Storage = u"[ds0]"}}};
  FillVmConfiguration(holder, configuration, Target);
  EXPECT_EQ(configuration.Memory, 4294967296u);
  EXPECT_EQ(configuration.Storage, u"[ds0]") << "a storage without a location changes nothing";
  EXPECT_EQ(configuration.Disks.at(0).Storage, u"[ds0]");
  EXPECT_EQ(configuration.Host, u"host-1");
  EXPECT_EQ(configuration.TargetUri, u"vm://web");
  EXPECT_EQ(GetTargetHostVersion(options, 1, Target), (Version{.Major = 6, .Minor = 7}));

  // What is named and not there is never read as empty.
  VmRestoreOptions unknown;
  unknown.SetVMServerName(u"esx9");
  VmTargetOptions nowhere(unknown, u"");
  VMConfiguration none{.Type = 1};
  const Failure noServer{CommandLine::Code::InvalidArgument,
                         u"Failed to resolve virtual server 'esx9'."};
  EXPECT_EQ(FailureOf([&] { FillVmConfiguration(nowhere, none, Target); }), noServer);
  EXPECT_EQ(FailureOf([&] { IsTargetVirtualCluster(Target, u"esx9", std::nullopt, 1); }), noServer);
  VmRestoreOptions noGuid;
  noGuid.SetVMID(u"no guid");
  VmTargetOptions unreadable(noGuid, u"no guid");
  EXPECT_EQ(FailureOf([&] { unreadable.IsRestoreToNewVm(Target); }).Code,
            CommandLine::Code::InvalidGuid);

  VmTargetOptions plain{VmRestoreOptions(), u""};
  VMConfiguration untyped;
  EXPECT_EQ(FailureOf([&] { FillVmConfiguration(plain, untyped, Target); }),
            (Failure{Code::HostNotFound, u"Failed to get the host."}));
  EXPECT_EQ(untyped.TargetUri, u"");
  EXPECT_EQ(FailureOf([&] { GetVMHostVersion(std::nullopt, std::nullopt, 23, Target); }),
            (Failure{Code::HostVersionNotFound, u"Failed to get the host version."}));
}

TEST_F(VmTargetOptionsTest, NamesTheMachineByItsShownTextInEveryRefusal) {
  // Two machines answer to one name and one configuration path.
  for (const int number : {3, 4})
    Vms.Add({.ID = NumberedGuid(number),
             .Type = 4,
             .FullPath = u"[ds1] twin/twin.vmx",
             .Parameters = {{u"Name", u"twin"}, {u"Path", u"[ds1] twin/twin.vmx"}}});
  // The shown text is not the record's, so a message that quoted the record would differ.
  const std::u16string shown = u"as-shown";
  const auto byId = [](std::u16string id) {
    VmRestoreOptions options;
    options.SetVMID(std::move(id));
    return options;
  };
  VmRestoreOptions byName;
  byName.SetVMName(u"twin");
  VmRestoreOptions byConfig;
  byConfig.SetVMConfig(u"[ds1] twin/twin.vmx");
  const struct {
    const char* What;
    VmRestoreOptions Options;
  } cases[] = {
      {"an id that no machine has", byId(u"5E6C1A00-7D2B-4C8E-9F30-000000000009")},
      {"the zero id", byId(u"00000000-0000-0000-0000-000000000000")},
      {"a name of several machines", byName},
      {"a configuration of several machines", byConfig},
  };
  for (const auto& [what, options] : cases) {
    const Common::Error refusal =
        Testing::ErrorOf([&] { VmTargetOptions(options, shown).GetTargetVm(Target); });
    const std::u16string texts =
        std::u16string(refusal.GetText()) + u" " + std::u16string(refusal.GetNested().GetText());
    EXPECT_NE(texts.find(u"'" + shown + u"'"), std::u16string::npos)
        << what << ": " << Common::Utf16ToUtf8(texts);
  }

  // Into an existing machine that has no address.
  VmRestoreOptions named;
  named.SetVMName(u"web");
  const VMRestoreParameters parameters{.Flags = RestoreFlags::ExistingVm};
  EXPECT_EQ(FailureOf([&] { RequireTargetUri(VmTargetOptions(named, shown), parameters); }).Text,
            u"Failed to resolve virtual machine 'as-shown'.");
}

/// A target whose connection takes no request and whose items cannot be browsed.
class RefusingTarget final : public CommandLine::RemoteAccess,
                             CommandLine::ItemProvider,
                             Binding::AccessPoint {
public:
  static constexpr Common::ErrorCode Refusal = 0x40001;

  bool IsCentralizedTarget() const override { return false; }
  bool AcceptsCentralizedVaults() const override { return false; }
  CommandLine::RequestTarget& GetRequestTarget() override { throw Refused(); }
  CommandLine::ReportAccess& GetReportAccess() override { throw Refused(); }
  CommandLine::ItemProvider& GetItemProvider() override { return *this; }
  std::shared_ptr<Binding::AccessPoint> GetAccessPoint() override {
    return {std::shared_ptr<void>(), static_cast<Binding::AccessPoint*>(this)};
  }
  Dml::PostOffice& GetPostOffice() override { throw Refused(); }
  Common::Guid GetBrowsingSessionId() const override { return {}; }
  Common::Guid GetOwnerId() override { return {}; }
  std::u16string GetAddress() const override { return u"localhost"; }
  Common::ShownValue GetShownAddress() const override { return Common::ShownValue(u"localhost"); }
  std::string GetAccessToken() const override { return {}; }
  Ipc::RestResponse SendRestRequest(const Ipc::RestRequest&) override { throw Refused(); }
  Ipc::RestResponse SendRestFileRequest(const Ipc::RestRequest&,
                                        const Ipc::RestFilePart&) override {
    throw Refused();
  }

private:
  static Common::Error Refused() { return Common::Error(Refusal, u"Refused."); }

  std::unique_ptr<Binding::Job> CreateJob(std::unique_ptr<Binding::Request>) override {
    throw Refused();
  }
  std::uint32_t GetConnectionNumber() const override { return 1; }
  std::uint32_t GetServiceId() const override { return Binding::ServiceId::ManagedMachine; }
  Binding::ConnectionDescription GetConnectionDescription() const override { return {}; }
  Binding::InterfaceVersion GetInterfaceVersion(std::uint32_t) override { throw Refused(); }
  Ipc::RestResponse SendRest(std::string_view, const Ipc::RestRequest&,
                             const Ipc::RestFilePart*) override {
    throw Refused();
  }
  std::unique_ptr<Binding::AccessPoint> ConnectAlongside() override { throw Refused(); }

  Common::Error ResolveItem(const ItemKey&, const Por::SharedUnit&, const ItemConsumer&) override {
    return Refused();
  }
  Common::Error BrowseChildren(const ItemKey&, const Por::SharedUnit&,
                               const ItemConsumer&) override {
    return Refused();
  }
  Common::Error ReadChildren(const ItemKey&, const Por::SharedUnit&, const ItemConsumer&) override {
    return Refused();
  }
  Common::Error FindChildrenByName(const ItemKey&, std::u16string_view, const Por::SharedUnit&,
                                   const ItemConsumer&) override {
    return Refused();
  }
  Common::Error DeliverItemsByType(std::string_view, const Por::SharedUnit&,
                                   const ItemConsumer&) override {
    return Refused();
  }
  Common::Error ResolveItems(const std::vector<std::u16string>&, const ShowAsked&,
                             std::u16string_view, const Por::SharedUnit&,
                             const ItemConsumer&) override {
    return Refused();
  }
  Common::Error ResolveEveryItem(std::u16string_view, const Common::ShownValue&,
                                 std::u16string_view, const Por::SharedUnit&,
                                 const ItemConsumer&) override {
    return Refused();
  }
  Common::Error ResolvePaths(std::span<const Common::TypedText>, const ShowAsked&,
                             std::u16string_view, const Por::SharedUnit&, const ItemConsumer&,
                             std::vector<std::size_t>&) override {
    return Refused();
  }
};

TEST(RequestPreparation, WrapsARefusalOfTheConnection) {
  RefusingTarget target;
  std::unique_ptr<Binding::Job> job;
  std::list<Common::Guid> ids;
  const Common::Error refused =
      PrepareRequestJob(InstanceManagement::InstanceManager::MakeGetIDsRequest(ids), target, job);
  EXPECT_EQ(refused.GetCode(), Code::RemoteRequestFailed);
  EXPECT_EQ(refused.GetText(), u"Failed to execute a remote request.");
  EXPECT_EQ(refused.GetNested().GetCode(), RefusingTarget::Refusal);
  EXPECT_FALSE(job);
  EXPECT_ERROR(Code::RemoteRequestFailed,
               RunRequest(InstanceManagement::InstanceManager::MakeGetIDsRequest(ids), target));
}

}  // namespace
}  // namespace MigrationManagement
