#include "firmware/boot_entries.h"

#include <algorithm>
#include <set>

#include "base/common/little_endian.h"
#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "firmware/boot_dump.h"
#include "firmware/error_codes.h"

namespace Uefi {
namespace {

constexpr std::u16string_view BootOrderName = u"BootOrder";
constexpr std::u16string_view BootPrefix = u"Boot";

}  // namespace

std::u16string BootEntry::NextNumberText(const std::u16string& current) const {
  if (current.empty()) {
    char16_t digits[8]{};
    Common::FormatHex4(digits, Number, 0);
    std::u16string text(digits);
    Common::ToUpperInPlace(text);
    return text;
  }
  std::u16string lower = current;
  Common::ToLowerInPlace(lower);
  return lower == current ? std::u16string() : lower;
}

std::u16string BootEntry::GetVariableName() {
  if (NumberText.empty())
    NumberText = NextNumberText(NumberText);
  return std::u16string(BootPrefix) + NumberText;
}

Common::Error BootEntry::LocateVariable(std::span<const std::uint8_t>& bytes) {
  while (true) {
    Var = CreateVariable(Machine, EfiGlobalVariableGuid, GetVariableName(), DefaultAttributes);
    const Common::Error error = ReadVariableBytes(*Var, bytes);
    if (error.GetCode() != Code::NotFound)
      return error;
    NumberText = NextNumberText(NumberText);
    if (NumberText.empty())
      return error;
  }
}

Common::Error BootEntry::Obtain() {
  std::span<const std::uint8_t> bytes;
  if (!Var) {
    if (auto error = LocateVariable(bytes))
      return error;
  }
  if (!Options->IsEmpty())
    return {};
  if (auto error = ReadVariableBytes(*Var, bytes))
    return error;
  ByteReader reader(bytes);
  auto options = std::make_shared<LoadOptions>();
  if (auto error = options->Fill(reader))
    return error;
  OptionalData.assign(reader.Position(), reader.Position() + reader.Remaining());
  Options = std::move(options);
  return {};
}

Common::Error BootEntry::EnsureObtained() {
  Common::Error error = Obtain();
  if (error && Var && !VariableExists(*Var))
    return {};
  return error;
}

Common::Error BootEntry::CloneData(BootEntry& source) {
  if (Obtain())
    return Common::Error(Code::CannotClone);
  if (source.EnsureObtained())
    return Common::Error(Code::CannotClone);
  Options = std::make_shared<LoadOptions>(*source.Options);
  OptionalData = source.OptionalData;
  return {};
}

Common::Error BootEntry::GetOptionalData(ByteBuffer& data) {
  if (auto error = Obtain())
    return error;
  data = OptionalData;
  return {};
}

Common::Error BootEntry::GetLoadOptions(std::shared_ptr<LoadOptions>& options) {
  if (auto error = Obtain()) {
    if (Var && VariableExists(*Var))
      return error;
    Options = std::make_shared<LoadOptions>();
  }
  options = Options;
  return {};
}

Common::Error BootEntry::SetLoadOptions(const LoadOptions& options) {
  if (auto error = EnsureObtained())
    return error;
  Options = std::make_shared<LoadOptions>(options);
  return {};
}

Common::Error BootEntry::Commit() {
  if (auto error = Obtain()) {
    if (Var && VariableExists(*Var))
      return error;
  }
  if (auto error = Options->Verify())
    return Common::Error(Code::BadLoadOption).SetNested(error);
  if (!Var || !VariableExists(*Var))
    Var = CreateVariable(Machine, EfiGlobalVariableGuid, GetVariableName(), DefaultAttributes);
  ByteBuffer data;
  Options->Serialize(data);
  data.insert(data.end(), OptionalData.begin(), OptionalData.end());
  return WriteVariableBytes(*Var, data);
}

Common::Error BootEntry::Delete() {
  if (!Var) {
    std::span<const std::uint8_t> bytes;
    if (auto error = LocateVariable(bytes))
      return error;
  }
  return EraseVariable(*Var);
}

Common::Error BootEntry::GetVariableData(ByteBuffer& data) {
  std::span<const std::uint8_t> bytes;
  if (auto error = Var ? ReadVariableBytes(*Var, bytes) : LocateVariable(bytes))
    return error;
  data.assign(bytes.begin(), bytes.end());
  return {};
}

bool BootEntry::Exists() {
  (void)Obtain();
  return Var && VariableExists(*Var);
}

std::vector<std::shared_ptr<BootEntry>> BootEntry::FindCaseVariants() {
  std::vector<std::shared_ptr<BootEntry>> variants;
  if (!Exists())
    return variants;
  for (std::u16string text = NextNumberText(NumberText); !text.empty();) {
    auto variant = std::make_shared<BootEntry>(Machine, Number, text);
    (void)variant->Obtain();
    if (variant->Var && VariableExists(*variant->Var))
      variants.push_back(variant);
    text = NextNumberText(variant->NumberText);
  }
  return variants;
}

Common::Error BootEntry::Dump(std::u16string& text) {
  BootEntry fresh(Machine, Number);
  return FormatBootEntry(fresh, text);
}

Common::Error BootOrder::Load() {
  if (Var)
    return {};
  // Held only once it is read, so that an order that failed to load is never written back.
  auto variable = CreateVariable(Machine, EfiGlobalVariableGuid, std::u16string(BootOrderName), 0);
  std::span<const std::uint8_t> bytes;
  const Common::Error error = ReadVariableBytes(*variable, bytes);
  const bool exists = VariableExists(*variable);
  if (error && exists)
    return error;
  Var = std::move(variable);
  if (!exists)
    return {};
  for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2)
    List.push_back(
        MakeBootEntry(Machine, Common::LoadLittleEndian<std::uint16_t>(bytes.data() + at)));
  return {};
}

Common::Error BootOrder::WriteBootOrder() {
  if (!Var || !VariableExists(*Var))
    Var = CreateVariable(Machine, EfiGlobalVariableGuid, std::u16string(BootOrderName),
                         DefaultAttributes);
  ByteBuffer data;
  for (const auto& entry : List)
    Common::AppendLittleEndian(data, entry->GetNumber());
  return WriteVariableBytes(*Var, data);
}

Common::Error BootOrder::ToString(std::u16string& text) {
  if (auto error = Load())
    return error;
  text += NumbersToText(List);
  return {};
}

Common::Error BootOrder::CreateNew(std::shared_ptr<BootEntry>& entry) {
  if (auto error = Load())
    return Common::Error(Code::CannotLoadOrder).SetNested(error);
  entry = MakeBootEntry(Machine, LowestFreeNumber(List));
  return {};
}

Common::Error BootOrder::Insert(Position position, std::shared_ptr<BootEntry> entry) {
  // Written without what "BootOrder" holds, the order would lose every other entry.
  if (auto error = Load())
    return error;
  const std::uint16_t number = entry->GetNumber();
  const auto inserted = List.insert(position, std::move(entry));
  for (auto at = List.begin(); at != List.end();)
    at = at != inserted && (*at)->GetNumber() == number ? List.erase(at) : std::next(at);
  return WriteBootOrder();
}

Common::Error BootOrder::Remove(const BootEntry& entry) {
  if (auto error = Load())
    return error;
  const std::uint16_t number = entry.GetNumber();
  List.remove_if([&](const auto& each) { return each->GetNumber() == number; });
  return WriteBootOrder();
}

Common::Error CreateBootOrder(Firmware& firmware, std::shared_ptr<BootOrder>& order) {
  order = std::make_shared<BootOrder>(firmware);
  return order->Load();
}

std::shared_ptr<BootEntry> MakeBootEntry(Firmware& firmware, std::uint16_t number) {
  return std::make_shared<BootEntry>(firmware, number);
}

bool IsUefiBootAvailableOn(Firmware& firmware) {
  std::shared_ptr<BootOrder> order;
  return !CreateBootOrder(firmware, order);
}

bool IsUefiBootAvailable() {
  return IsUefiBootAvailableOn(Firmware::System());
}

std::u16string NumbersToText(const std::list<std::shared_ptr<BootEntry>>& entries) {
  std::u16string text = u"(";
  for (const auto& entry : entries)
    text += Common::ToDecimalText(entry->GetNumber()) + u' ';
  return text + u')';
}

std::uint16_t LowestFreeNumber(const std::list<std::shared_ptr<BootEntry>>& entries) {
  std::set<std::uint16_t> taken;
  for (const auto& entry : entries)
    taken.insert(entry->GetNumber());
  std::uint16_t number = 0;
  while (taken.contains(number) && number != 0xFFFF)
    ++number;
  return number;
}

}  // namespace Uefi
