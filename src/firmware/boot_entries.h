// Boot entries ("Boot" and four hexadecimal digits) and the boot order ("BootOrder", a list of u16
// entry numbers), all in the firmware's global namespace.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "firmware/firmware.h"
#include "firmware/load_options.h"
#include "firmware/variable.h"

namespace Uefi {

/// One boot entry: its load option and the optional data after it. A new entry is written as
/// Boot000A; an existing one is found as Boot000A or else Boot000a, and written back under the
/// name it was found with. The variable is read once; nothing is written before Commit.
class BootEntry {
public:
  BootEntry(Firmware& firmware, std::uint16_t number) : Machine(firmware), Number(number) {}
  /// An entry bound to one spelling of its number, such as "000a".
  BootEntry(Firmware& firmware, std::uint16_t number, std::u16string numberText)
    : Machine(firmware), Number(number), NumberText(std::move(numberText)) {}

  std::uint16_t GetNumber() const { return Number; }

  /// Reads the variable, unless the load option already holds nodes.
  Common::Error Obtain();

  /// Takes copies of the source's load option and optional data. Code::CannotClone when this
  /// entry or the source cannot be read; an entry whose variable does not exist cannot.
  Common::Error CloneData(BootEntry& source);

  Common::Error GetOptionalData(ByteBuffer& data);
  /// The entry's own load option: changes made through it are the entry's. An entry whose
  /// variable does not exist keeps the load option set on it (SetLoadOptions) until Commit writes
  /// it, and gets a new, empty one where none was set; one that holds no device path counts as
  /// none.
  Common::Error GetLoadOptions(std::shared_ptr<LoadOptions>& options);
  /// Takes a copy.
  Common::Error SetLoadOptions(const LoadOptions& options);

  /// Writes the variable, creating it where it is missing. Code::BadLoadOption, with the cause,
  /// for a load option that Verify refuses; nothing is written then.
  Common::Error Commit();
  Common::Error Delete();

  Common::Error GetVariableData(ByteBuffer& data);
  /// True also for a variable that exists but cannot be read.
  bool Exists();
  /// The other existing variables of this number: Boot000a beside Boot000A.
  std::vector<std::shared_ptr<BootEntry>> FindCaseVariants();

  /// Appends the text form of the entry as the firmware holds it now.
  Common::Error Dump(std::u16string& text);

private:
  std::u16string NextNumberText(const std::u16string& current) const;
  std::u16string GetVariableName();
  Common::Error LocateVariable(std::span<const std::uint8_t>& bytes);
  Common::Error EnsureObtained();

  Firmware& Machine;
  std::shared_ptr<LoadOptions> Options = std::make_shared<LoadOptions>();
  std::shared_ptr<Variable> Var;
  ByteBuffer OptionalData;
  std::uint16_t Number;
  std::u16string NumberText;
};

/// The entries that "BootOrder" lists, read at creation. Insert and Remove write it at once.
class BootOrder {
public:
  using Entries = std::list<std::shared_ptr<BootEntry>>;
  using Position = Entries::iterator;

  explicit BootOrder(Firmware& firmware) : Machine(firmware) {}

  /// Reads "BootOrder"; a missing one is an empty order.
  Common::Error Load();

  /// "(1 2 16 )".
  Common::Error ToString(std::u16string& text);

  /// An entry of the lowest number that the order does not list; entries that exist but are not
  /// listed are not looked at. Code::CannotLoadOrder with the cause.
  Common::Error CreateNew(std::shared_ptr<BootEntry>& entry);

  Position Begin() { return List.begin(); }
  Position End() { return List.end(); }

  /// Takes the entry out of the list alone.
  void Erase(Position position) { List.erase(position); }
  /// Puts the entry before `position`, drops other entries of its number, and writes the order.
  /// An order that was not loaded is loaded first (its load error is returned, and nothing is
  /// written); a position taken before then is its end.
  Common::Error Insert(Position position, std::shared_ptr<BootEntry> entry);
  /// Drops every entry of that number and writes the order; an empty order deletes "BootOrder".
  Common::Error Remove(const BootEntry& entry);

private:
  Common::Error WriteBootOrder();

  Firmware& Machine;
  std::shared_ptr<Variable> Var;
  Entries List;
};

/// A boot order, loaded.
Common::Error CreateBootOrder(Firmware& firmware, std::shared_ptr<BootOrder>& order);

/// An entry of that number that has not been read.
std::shared_ptr<BootEntry> MakeBootEntry(Firmware& firmware, std::uint16_t number);

/// Whether the firmware's boot variables can be used: the kernel offers them and "BootOrder" is
/// missing or readable.
bool IsUefiBootAvailableOn(Firmware& firmware);
/// The same for this machine. It has one name only, so that it converts to std::function.
bool IsUefiBootAvailable();

/// "(", each number in decimal and a blank, ")".
std::u16string NumbersToText(const std::list<std::shared_ptr<BootEntry>>& entries);
/// The lowest number that no entry has.
std::uint16_t LowestFreeNumber(const std::list<std::shared_ptr<BootEntry>>& entries);

}  // namespace Uefi
