#include "base/common/address_password.h"
#include "base/common/format.h"
#include "commands/vaults/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/archive_content_options.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "framework/options/option_checks.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "interfaces/location.h"
#include "messages/vault_commands.h"
#include "requests/binding/answer_key.h"

namespace CommandLine {
namespace {

using namespace LocationManagement;

constexpr std::uint32_t FastCataloging = 0;
constexpr std::uint32_t FullCataloging = 1;

struct CreateVaultOptions {
  explicit CreateVaultOptions(OptionSource& source) : Path("path", source) {
    Consume(source, Name, Comments, StorageNode, Path, DatabasePath, Dedup, Password, Encryption,
            TapeDrives, TapeLibrary, TapePool, Cataloging);
    RequireNonEmpty(Name);
    RequireNonEmpty(Path);
    if (GetAlgorithm() != Crypto::Algorithm::CRYPT_NONE)
      RequireNonEmpty(Password);
    if (!DatabasePath.ValueOr({}).empty())
      RequireStorageNodeFor(DatabasePath);
    if (Dedup.IsEnabled())
      RequireStorageNodeFor(Dedup);
  }

  void RequireStorageNodeFor(const OptionConsumerBase& option) const {
    if (!IsCentralized())
      throw MakeRequiresParameterError(option.GetName(), "hsn", Code::InvalidArgument);
  }

  /// That is all that the storage node's name tells: the service chooses the node.
  bool IsCentralized() const { return !StorageNode.ValueOr({}).empty(); }
  Crypto::Algorithm GetAlgorithm() const {
    return Encryption.ValueOr(Crypto::Algorithm::CRYPT_NONE);
  }

  TextOption Name{"name"};
  TextOption Comments{"comments", IfEmpty::Keep};
  TextOption StorageNode{"hsn"};
  CommonLocationOption Path;
  TextOption DatabasePath{"db_path"};
  FlagOption Dedup{"dedup"};
  PasswordOption Password{"password"};
  EncryptionOption Encryption{"encryption"};
  TextListOption TapeDrives{"tape_drives"};
  TextOption TapeLibrary{"tape_library"};
  TextOption TapePool{"tape_pool"};
  CataloginOption Cataloging;
};

LocationSettings MakeSettings(const CreateVaultOptions& options) {
  return {.Name = options.Name.Value().Typed(),
          .Description = options.Comments.ValueOr({}).Typed(),
          .StorageUri = options.Path.GetUri(),
          .StorageCredentials = options.Path.GetLogon(),
          .EnableDeduplication = options.Dedup.IsEnabled(),
          .Encryption = static_cast<std::uint32_t>(options.GetAlgorithm()),
          .IsCentralized = options.IsCentralized(),
          .RemovableSettings = {.AssignedDrives = options.TapeDrives.TypedTexts(),
                                .MediaPoolID = options.TapePool.ValueOr({}).Typed(),
                                .LibraryID = options.TapeLibrary.ValueOr({}).Typed()},
          .IndexDatabaseUri = options.DatabasePath.ValueOr({}).Typed(),
          .CatalogOptions = options.Cataloging.IsEnabled() ? FullCataloging : FastCataloging};
}

void CheckThatTargetKeeps(const LocationSettings& vault, const RemoteAccess& target) {
  if (vault.IsCentralized && !target.AcceptsCentralizedVaults())
    throw Common::Error(Code::InvalidArgument, Msg::CentralizedVaultNeedsServer);
  if (!vault.IsCentralized && target.IsCentralizedTarget())
    throw Common::Error(Code::InvalidArgument, Msg::PersonalVaultOnServer);
}

/// The service answers the path of the vault that it made. One at another path, such as a vault
/// that was there already, is not the vault asked for. An empty answer tells nothing of it.
void RequireMadeAt(const std::u16string& asked, const std::u16string& made) {
  if (made.empty() || Binding::IsSamePath(asked, made))
    return;
  throw Common::Error(Code::VaultMadeElsewhere,
                      Format(Msg::VaultMadeElsewhere, Common::MaskAddressPassword(asked),
                             Common::MaskAddressPassword(made)));
}

class CreateVaultCommand final : public CommandWith<CreateVaultOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const LocationSettings vault = MakeSettings(Options);
    CheckThatTargetKeeps(vault, target);
    const std::u16string password = Options.Password.ValueOr({});
    std::u16string createdPath;
    Call(target, LocationManager::MakeAddLocationRequest(vault, password, createdPath));
    RequireMadeAt(vault.StorageUri, createdPath);
  }
};

}  // namespace

constexpr ExecutorEntry CreateVaultExecutor = ExecutorOf<CreateVaultCommand, [] {
  return ExecutorInfo{.Name = "CreateVaultExecutor",
                      .Words = {"create", "vault"},
                      .Description = Msg::CreateVaultDescription,
                      .Parameters = Msg::CreateVaultParameters,
                      .Unlisted = "tape_drives tape_library",
                      .Further = "tape_drives"};
}>();

}  // namespace CommandLine
