#include "enterprise/command_line/klt5/commands/vms/vm_item.h"

#include "enterprise/command_line/utils/value_text.h"
#include "enterprise/migration/instance_browser.h"

namespace CommandLine {

std::u16string VMItem::GetGuid() const {
  return Common::GuidToText(Machine.ID);
}

std::u16string VMItem::GetName() const {
  return GetInstanceAttribute(Machine, u"Name");
}

std::u16string VMItem::GetHostName() const {
  return GetInstanceAttribute(Machine, u"VMHostName");
}

std::u16string VMItem::GetStatus() const {
  switch (Machine.BackupStatus) {
    case 0:
    case 1:
    case 2:
      return u"ok";
    case 3:
      return u"warning";
    case 4:
      return u"error";
    default:
      return {};
  }
}

std::u16string VMItem::GetState() const {
  return GetInstanceAttribute(Machine, u"State");
}

std::u16string VMItem::GetAvailableForBackup() const {
  return Utils::BoolToText(true);
}

std::u16string VMItem::GetOperatingSystem() const {
  return GetInstanceAttribute(Machine, u"OperatingSystem");
}

}  // namespace CommandLine
