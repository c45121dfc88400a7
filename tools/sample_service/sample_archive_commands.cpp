// What the commands on archives, backups and vaults do to the machine's store.

#include <algorithm>

#include "data/schema/unit_conversion.h"
#include "tools/sample_service/sample_machine.h"
#include "tools/sample_service/sample_names.h"
#include "types/archive_operations.h"
#include "types/backup_validation.h"
#include "types/location.h"
#include "types/validation_preparation.h"

namespace Sample {
namespace {

using Text = std::u16string;
using Texts = std::vector<Text>;
using Por::Serialization::DeserializeFromUnit;

constexpr Common::Guid DeleteSlicesId = Common::MakeGuid("08BE2B76-A95F-4FD4-AC32-AF26210E3A33");
constexpr Common::Guid DeleteArchivesId = Common::MakeGuid("ADB12096-4F68-4B48-B2D2-23CF5B6EAC4B");
constexpr Common::Guid ConvertToFullId = Common::MakeGuid("FAE3B26E-5235-44F9-B574-41548CB1BD93");
constexpr Common::Guid ConsolidateId = Common::MakeGuid("4FAF9C9D-0C97-4FFB-A3A7-07A1E1412782");
constexpr Common::Guid ExportPlanId = Common::MakeGuid("988327D2-A4E0-447E-94FC-70DD3B67B5BD");
constexpr Common::Guid ExportVaultId = Common::MakeGuid("C5A73060-DC9C-4F80-8650-39037DAFF45D");
constexpr Common::Guid ReplicateId = Common::MakeGuid("4B40E257-1B18-47F2-AA94-72A4B1D6E4DF");
constexpr Common::Guid ChangePasswordId = Common::MakeGuid("DC5940FD-883C-400A-BC6F-E9F06CBADA55");
constexpr Common::Guid RecoverFilesId = Common::MakeGuid("1AACCAFC-603D-410C-94F8-F130B69C4A96");
constexpr Common::Guid DeleteVaultId = Common::MakeGuid("3DCDEEEC-5850-4EAB-8305-D00B1BD7C01F");
constexpr Common::Guid ValidateArchivesId =
    Common::MakeGuid("E0D08CFE-0C57-11E0-9424-0D4CE0D72085");
constexpr Common::Guid ValidateBackupId = Common::MakeGuid("489B4D82-0676-4F49-BC9F-C6F504A10721");

/// The id that the user types for a backup, as a GUID.
Common::Guid IdOf(const Text& backupUri) {
  // An id that does not parse as a GUID gives the default one instead of an error.
  return Common::GuidFromString(BackupIdOf(backupUri)).value_or(Common::Guid{});
}

/// Whether the key that a request gives names the backup: by its URI, or by its id in either case.
bool Names(const Text& key, const Text& backupUri) {
  // Raises only a to z, which is enough for the letters of an id and depends on no locale. The
  // comparison with the URI stays exact.
  const auto upper = [](char16_t letter) {
    return letter >= u'a' && letter <= u'z' ? static_cast<char16_t>(letter - u'a' + u'A') : letter;
  };
  // Both sides go through `upper`, so "ab12" equals "AB12"; ranges of different lengths are never
  // equal, so the start of an id names nothing.
  return key == backupUri || std::ranges::equal(key, BackupIdOf(backupUri), {}, upper, upper);
}

}  // namespace

// Registers one handler for each command on archives and backups. A handler decodes its request,
// works on Storage and returns the command's result, an empty unit where there is nothing to tell.
// A refusal is a thrown Common::Error that the handlers let through. They capture `this`, so the
// machine must outlive them.
void Machine::ServeArchiveCommands() {
  On(DeleteSlicesId, u"Deleting backups", [this](const Por::Unit& argument) {
    const DMS::DeleteSlicesCommand::Argument request(argument);
    for (const Text& uri : request.GetSlices()) {
      // The backups may be of different archives, so each is checked against its own. The archive
      // is looked up through the backup and must therefore be read before the deletion. Backups
      // earlier in the list are already gone when a later one is refused.
      Storage.CheckPassword(Storage.GetBackup(uri).ArchiveUri, request.GetArchivePassword());
      Storage.DeleteBackup(uri);
    }
    return Por::Unit();
  });
  On(DeleteArchivesId, u"Deleting archives", [this](const Por::Unit& argument) {
    // The range binds to a data member of the temporary plan, which keeps the whole plan alive
    // through the loop. A getter that returns a reference would not do so before C++23.
    for (const Text& uri : DeserializeFromUnit<DMS::DeleteArchivesPlan>(argument).ArchivesUri)
      Storage.DeleteArchive(uri);
    return Por::Unit();
  });
  On(ConvertToFullId, u"Converting to a full backup", [this](const Por::Unit& argument) {
    const auto plan = DeserializeFromUnit<DMS::ConvertToFullPlan>(argument);
    for (const Text& uri : plan.Targets) {
      Storage.CheckPassword(Storage.GetBackup(uri).ArchiveUri, plan.ArchivePassword);
      Storage.MakeFull(uri);
    }
    return Por::Unit();
  });
  On(ConsolidateId, u"Consolidating backups", [this](const Por::Unit& argument) {
    const DMS::ConsolidateArchive::ConsolidateRequest request(argument);
    const auto source = request.GetSource();
    const auto target = request.GetTarget();
    const Text archive = Storage.FindArchive(source.GetLocation(), source.GetName());
    Storage.CheckPassword(archive, source.GetPassword());
    // A vector of its own, so that the loop below can delete from Storage while it walks the list.
    const std::vector<Vaults::Backup> backups = Storage.GetBackups(archive);
    std::vector<Common::Guid> kept =
        DMS::ConsolidateArchive::SliceIdsToKeep(Por::Unit(argument.At("Slices"))).GetIdentifiers();
    // A request that lists no backup to keep means the last one of the archive. An empty archive
    // leaves `kept` empty, and the loop then has nothing to do.
    if (kept.empty() && !backups.empty())
      kept.push_back(IdOf(backups.back().Uri));
    // In place when the target has no name, or has the source's name with no location or the same
    // one. For a source "docs" in /srv, the target "docs" alone is in place, "docs" in /mnt is a
    // copy, and "weekly" alone is a copy within /srv.
    const bool inPlace =
        target.GetName().empty() ||
        (target.GetName() == source.GetName() &&
         (target.GetLocation().empty() || target.GetLocation() == source.GetLocation()));
    // In place, what is not kept is deleted; for another target, what is kept is copied and the
    // source stays as it is.
    for (const Vaults::Backup& backup : backups) {
      const bool keep = std::ranges::find(kept, IdOf(backup.Uri)) != kept.end();
      if (inPlace && !keep)
        Storage.DeleteBackup(backup.Uri);
      else if (!inPlace && keep)
        CopyBackup(backup.Uri,
                   target.GetLocation().empty() ? source.GetLocation() : target.GetLocation(),
                   target.GetName());
    }
    // What is left holds all that the backups before it held.
    if (const std::vector<Vaults::Backup> left = Storage.GetBackups(archive);
        inPlace && !left.empty())
      Storage.MakeFull(left.front().Uri);
    return Por::Unit();
  });
  On(ExportPlanId, u"Exporting", [this](const Por::Unit& argument) {
    const auto plan = DeserializeFromUnit<DMS::ExportPlan>(argument);
    // A source is the URI of either an archive or a single backup; both lead to the archive, which
    // has the password and the default name.
    const auto archiveOf = [this](const Text& source) {
      return Storage.IsArchive(source) ? source : Storage.GetBackup(source).ArchiveUri;
    };
    // A name in the plan applies to every source, so several sources can share one target name;
    // without it, each goes under the name of its own archive.
    const auto targetNameOf = [&](const Text& archive) {
      return plan.TargetArchiveSettings.Name.empty() ? Storage.GetArchive(archive).Settings.Name
                                                     : plan.TargetArchiveSettings.Name;
    };
    // Each source goes into an archive of its own that the export makes, or none goes anywhere.
    Texts targets;
    // This pass only checks and the next one copies, so a wrong password for the last source stops
    // the export before the first copy.
    for (const Text& source : plan.Sources) {
      const Text archive = archiveOf(source);
      Storage.CheckPassword(archive, plan.SourceArchivePassword);
      const Text name = targetNameOf(archive);
      // A name met before has passed this check already.
      if (std::ranges::find(targets, name) == targets.end())
        Storage.CheckNewArchive(plan.TargetLocationUri, name);
      targets.push_back(name);
    }
    DMS::ExportOperationResult result;
    for (const Text& source : plan.Sources) {
      const bool isArchive = Storage.IsArchive(source);
      const Text archive = archiveOf(source);
      const Text name = targetNameOf(archive);
      Texts copied;
      // An archive brings all its backups, a backup only itself.
      if (isArchive) {
        for (const Vaults::Backup& backup : Storage.GetBackups(archive))
          copied.push_back(CopyBackup(backup.Uri, plan.TargetLocationUri, name));
      } else {
        copied.push_back(CopyBackup(source, plan.TargetLocationUri, name));
      }
      // `copied` holds the URIs of the new backups, so this finds the archive they went into. With
      // several sources the last one that copied something sets the result; an empty archive
      // changes nothing.
      if (!copied.empty())
        result.SetKeyArchiveUri(Storage.GetBackup(copied.back()).ArchiveUri);
    }
    return result.CloneUnit();
  });
  On(ExportVaultId, u"Exporting a vault", [this](const Por::Unit& argument) {
    const DMS::ExportVault::Request request(argument);
    const Texts archives = Storage.GetArchives(request.GetSourceLocationUri());
    // Checks the names of all archives before the first copy, so a name that is refused leaves the
    // target as it was.
    for (const Text& archive : archives)
      Storage.CheckNewArchive(request.GetTargetLocationUri(),
                              Storage.GetArchive(archive).Settings.Name);
    for (const Text& archive : archives) {
      const Text name = Storage.GetArchive(archive).Settings.Name;
      for (const Vaults::Backup& backup : Storage.GetBackups(archive))
        CopyBackup(backup.Uri, request.GetTargetLocationUri(), name);
    }
    return Por::Unit();
  });
  On(ReplicateId, u"Replicating backups", [this](const Por::Unit& argument) {
    const DMS::ReplicateBackup::Request request(argument);
    // Compares canonical names instead of the texts as given, so two spellings with the same
    // canonical name count as one location.
    if (Vaults::CanonicalName(request.GetTargetLocationUri()) ==
        Vaults::CanonicalName(request.GetSourceLocationUri()))
      throw Common::Error(Vaults::RefusedCode,
                          u"The backups are in " + request.GetSourceLocationUri() +
                              u" already: a replica goes to another location.");
    const Text archive =
        Storage.FindArchive(request.GetSourceLocationUri(), request.GetSourceArchiveName());
    Storage.CheckPassword(archive, request.GetArchivePassword());
    const std::vector<Vaults::Backup> backups = Storage.GetBackups(archive);
    // No keys means the last backup only. Its URI is added as a key, which Names accepts just like
    // an id.
    Texts chosen = request.GetSourceSliceKeys();
    if (chosen.empty() && !backups.empty())
      chosen.push_back(backups.back().Uri);
    // Each key names a backup of the archive, or nothing is replicated.
    for (const Text& key : chosen) {
      if (std::ranges::none_of(backups, [&](const auto& backup) { return Names(key, backup.Uri); }))
        throw Common::Error(Vaults::NotFoundCode, u"There is no backup " + key +
                                                      u" in the archive " +
                                                      request.GetSourceArchiveName() + u".");
    }
    // Without a target name, the replica goes under the name of the source archive.
    const Text name = request.GetTargetArchiveName().empty() ? request.GetSourceArchiveName()
                                                             : request.GetTargetArchiveName();
    DMS::ReplicateBackup::Response response;
    Por::Array copied;
    Por::Array made;
    // Walks the backups and not the keys: copies are made in the archive's order, and a backup
    // named twice, once by URI and once by id, is copied once. `copied` and `made` grow together,
    // so entries at the same index are a source and its replica.
    for (const Vaults::Backup& backup : backups) {
      const bool isChosen =
          std::ranges::any_of(chosen, [&](const Text& key) { return Names(key, backup.Uri); });
      if (!isChosen)
        continue;
      copied.emplace_back(backup.Uri);
      made.emplace_back(CopyBackup(backup.Uri, request.GetTargetLocationUri(), name));
    }
    response.SetCopiedSliceUris(copied);
    response.SetResultSliceUris(made);
    return response.CloneUnit();
  });
  On(ChangePasswordId, u"Changing the password of an archive", [this](const Por::Unit& argument) {
    const DMS::ChangePasswordRequest request(argument);
    // The previous password must pass first; a wrong one throws and the archive keeps the password
    // it has.
    Storage.CheckPassword(request.GetArchiveURI(), request.GetPreviousPassword().Password);
    Storage.ChangePassword(request.GetArchiveURI(), request.GetPassword().Password);
    return Por::Unit();
  });
  // Neither reads its request nor touches Storage, so it returns the same empty result for any
  // argument.
  On(RecoverFilesId, u"Recovering files", [](const Por::Unit&) { return Por::Unit(); });
}

void Machine::ServeVaultCommands() {
  On(DeleteVaultId, u"Deleting a vault", [this](const Por::Unit& argument) {
    const LocationManagement::DeleteLocationRequest request(argument);
    Storage.DeleteVault(request.GetLocationUri(), request.GetDeleteArchives());
    return Por::Unit();
  });
  // Adds to the response one result for each backup of the archive, or only for the backup whose
  // URI is `only`. A password that is refused is caught and recorded in the results instead of
  // thrown, so a caller that goes through several archives can carry on with the next.
  const auto validate = [this](const Text& archive, const Text& password,
                               DMS::ValidateBackup::ValidateBackupResponse& response,
                               std::optional<Text> only = {}) {
    Common::Error failure;
    try {
      Storage.CheckPassword(archive, password);
    } catch (const Common::Error& error) {
      failure = error;
    }
    // Reads the list, extends it and sets it again below, so the results of earlier calls on the
    // same response are kept.
    auto results = response.GetBackupValidationResults();
    const Text name = Storage.GetArchive(archive).Settings.Name;
    for (const Vaults::Backup& backup : Storage.GetBackups(archive)) {
      if (only && backup.Uri != *only)
        continue;
      DMS::ValidateBackup::BackupValidationResult result;
      RunVmFromImage::SliceID id;
      id.SetBackupID(IdOf(backup.Uri));
      result.SetID(id);
      result.SetArchiveName(name);
      // `Name` is the machine's member, not the local `name` of the archive.
      result.SetMachineName(Name);
      result.SetCreationTime(backup.Info.CreationTime);
      // The password is checked once for the archive, so with a wrong one an archive of three
      // backups gives three results with the same error. A result without an error stands for a
      // backup that passed.
      if (failure)
        result.SetChecksumValidationError(failure);
      results.push_back(result);
    }
    response.SetBackupValidationResults(results);
  };
  // Copies `validate`, since that local ends when this function returns, while the handler is
  // called later.
  On(ValidateArchivesId, u"Validating backups", [this, validate](const Por::Unit& argument) {
    const DMS::PrepareValidationArgument request(argument);
    DMS::ValidateBackup::ValidateBackupResponse response;
    // An empty archive name selects all archives of the location; otherwise the name must match
    // exactly.
    for (const Text& archive : Storage.GetArchives(request.GetLocationUri())) {
      if (request.GetArchiveName().empty() ||
          Storage.GetArchive(archive).Settings.Name == request.GetArchiveName())
        validate(archive, request.GetArchivePassword(), response);
    }
    return response.CloneUnit();
  });
  On(ValidateBackupId, u"Validating a backup", [this, validate](const Por::Unit& argument) {
    const auto plan = DeserializeFromUnit<DMS::ValidationPlan>(argument);
    DMS::ValidateBackup::ValidateBackupResponse response;
    for (const Text& uri : plan.ValidationTargets) {
      // The validation of one backup says no more than whether it ends well.
      const Text archive = Storage.GetBackup(uri).ArchiveUri;
      // Checked here outside the `try` of `validate`, so a wrong password fails the whole command
      // instead of being written into a result.
      Storage.CheckPassword(archive, plan.ArchivePassword);
      validate(archive, plan.ArchivePassword, response, uri);
    }
    return response.CloneUnit();
  });
}

}  // namespace Sample
