/*
 * Gives a slice kind the fixed word that stands for it in listings.
 */
#include "enterprise/command_line/listing/slice_kind_convert.h"

#include "enterprise/command_support/utils/error_codes.h"

namespace CommandLine {

std::u16string SliceKindToString(Sal::SliceKind kind) {
  using enum Sal::SliceKind;
  switch (kind) {
    case Full:
      return u"full";
    case Incremental:
      return u"incremental";
    case Differential:
      return u"differential";
    case NotAvailable:
      return u"not_availible";  // Scripts match this spelling.
    case Cdp:
      return u"cdp";
  }
  // Reached by a number that was cast to SliceKind without matching a case, as
  // BackupInformation::GetKindText may pass.
  throw Common::Error(Code::InvalidArgument);
}

}  // namespace CommandLine
