#include "tests/support/fake_service/disks/variant_choices.h"

// A source set from a backup leaves the service what it reads from the backup (its crypto
// information, and the source machine as the backup holds it); a setting of a recovery, where
// the recovery asks to verify, the view's own flags of it. Neither touches a disk of the target.

namespace Fake::Variants {

Choices SourceChoices(const Work&) {
  Choices choices;
  AddNumbering(choices, true);
  choices.push_back({"the CryptoInformation read from the backup", "other bytes", [](Work& w) {
                       w.Answer.CryptoInformation.push_back(0x5E);
                       return true;
                     }});
  choices.push_back(
      {"the source machine as the backup holds it", "its volumes labelled otherwise", [](Work& w) {
         bool changed = false;
         ForEachSpace(w.Answer.Source.get(), [&](const DiskGroup&, const SpacePtr& space) {
           if (Volume* volume = space->SpaceVolume.get()) {
             volume->HumanName += u" (backed up)";
             space->DisplayName = volume->HumanName;
             if (volume->VolumeFileSystem)
               volume->VolumeFileSystem->Label = volume->HumanName;
             changed = true;
           }
         });
         return changed;
       }});
  return choices;
}

Choices SettingChoices(const Work& work) {
  Choices choices;
  AddNumbering(choices, true);
  const RestoreBackupOptions& recovery = work.Asked.Recovery;
  if (!recovery.ValidateBefore && !recovery.ValidateAfter)
    return choices;
  choices.push_back({"whether the recovery verifies",
                     "as asked, where the view sent held otherwise", [](Work& w) {
                       const RestoreBackupOptions& asked = w.Asked.Recovery;
                       bool changed = false;
                       for (auto [field, value] :
                            {std::pair(&View::VerifyBefore, asked.ValidateBefore),
                             std::pair(&View::VerifyAfter, asked.ValidateAfter)}) {
                         if (value && w.Answer.*field != *value) {
                           w.Answer.*field = *value;
                           changed = true;
                         }
                       }
                       return changed;
                     }});
  return choices;
}

}  // namespace Fake::Variants
