/*
 * Gives each kind of backup its fixed word.
 */
#include "command_shared/listing/slice_kind_convert.h"

#include "framework/utils/error_codes.h"

namespace CommandLine {

std::u16string SliceKindToString(Sal::SliceKind kind) {
  using enum Sal::SliceKind;
  // Without a default label, a compiler can warn of a kind left out.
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
  // Reached by a number that matches no enumerator.
  throw Common::Error(Code::InvalidArgument);
}

}  // namespace CommandLine
