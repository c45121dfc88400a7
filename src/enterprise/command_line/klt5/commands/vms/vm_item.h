#pragma once

#include <string>

#include "types/instance.h"

// A virtual machine instance as the texts of a row. A parameter that the instance lacks is an
// empty text.

namespace CommandLine {

class VMItem {
public:
  /// The instance must outlive the item.
  explicit VMItem(const InstanceManagement::Instance& instance) : Machine(instance) {}

  /// Upper case, without braces.
  std::u16string GetGuid() const;
  std::u16string GetName() const;
  std::u16string GetHostName() const;
  /// "ok", "warning" or "error"; empty for a status that has no word.
  std::u16string GetStatus() const;
  std::u16string GetState() const;
  /// Every machine is.
  std::u16string GetAvailableForBackup() const;
  std::u16string GetOperatingSystem() const;

private:
  const InstanceManagement::Instance& Machine;
};

}  // namespace CommandLine
