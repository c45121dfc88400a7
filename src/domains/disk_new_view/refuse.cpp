/*
 * Formats two ready-made texts into one thrown error, so control never returns to the caller.
 */
#include "domains/disk_new_view/refuse.h"

#include "base/common/format.h"
#include "domains/disk_new_view/error_codes.h"
#include "messages/disk_new_view.h"

namespace DiskManagement::Detail {

[[noreturn]] void Refuse(const std::u16string& asked, const std::u16string& answered) {
  // Both texts share one type, so swapping them would still compile.
  throw Common::Error(Code::NewViewContradicted,
                      Common::Format(Msg::NewViewContradicted, asked, answered));
}

}  // namespace DiskManagement::Detail
