#include "firmware/boot_enumerator.h"

#include "firmware/error_codes.h"
#include "messages/uefi_bootvars.h"

namespace Uefi {

Common::Error BootEntriesEnumerator::Obtain() {
  if (!IsUefiBootAvailableOn(Machine) || (OverEfivarfs && !Machine.IsEfivarfsPresent()))
    return Common::Error(Code::NotImplemented, Msg::UefiNotImplemented);
  List.clear();
  std::unique_ptr<rio_dir> dir;
  if (OverEfivarfs ? Machine.OpenEfivarfsDirectory(dir) : Machine.OpenVarsDirectory(dir))
    return Common::Error(Code::NotImplemented, Msg::UefiNotImplemented);
  const auto entry = dir->GetIterator();
  if (!entry)
    return Common::Error(Code::CannotOpen).SetNested(dir->TakeError());
  const entry_type wanted = OverEfivarfs ? entry_type::Regular : entry_type::Directory;
  for (; !entry->Failed(); entry->Next()) {
    if (entry->GetType() != wanted)
      continue;
    const auto number = ParseBootNumber(entry->GetName());
    if (!number)
      continue;
    auto found = MakeBootEntry(Machine, *number);
    if (found->Exists())
      List.push_back(std::move(found));
  }
  // A listing cut short would offer numbers that are taken.
  if (!entry->AtEnd()) {
    List.clear();
    return Common::Error(Code::CannotOpen).SetNested(entry->TakeError());
  }
  return {};
}

Common::Error BootEntriesEnumerator::CreateNew(std::shared_ptr<BootEntry>& entry) {
  if (auto error = Obtain())
    return Common::Error(Code::CannotLoadOrder).SetNested(error);
  entry = MakeBootEntry(Machine, LowestFreeNumber(List));
  return {};
}

Common::Error BootEntriesEnumerator::ToString(std::u16string& text) {
  if (auto error = Obtain())
    return error;
  text += NumbersToText(List);
  return {};
}

Common::Error CreateBootEntriesEnumerator(Firmware& firmware,
                                          std::shared_ptr<BootEntriesEnumerator>& enumerator) {
  enumerator = std::make_shared<BootEntriesEnumerator>(firmware);
  return enumerator->Obtain();
}

}  // namespace Uefi
