/*
 * Builds errors for three kinds of caught exception: a Common::Error is kept whole as the nested
 * cause, a std::exception leaves only its message text, and anything else leaves just the
 * operation.
 */
#include "remoting/async/describe_exception.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "messages/async.h"
#include "remoting/async/error.h"

namespace Async {

using Common::Error;
using Common::ErrorLocation;
using Common::Format;

Error DescribeException(std::u16string_view operation, const Error& thrown,
                        ErrorLocation location) {
  return Error(Code::Exception, Format(Msg::AsyncException, operation), location).SetNested(thrown);
}

Error DescribeStdException(std::u16string_view operation, const std::exception& thrown,
                           ErrorLocation location) {
  // The message is copied into the new error as text, so `thrown` need not outlive the call.
  const std::u16string what = Common::Utf8ToUtf16(thrown.what());
  return {Code::StdException, Format(Msg::AsyncStdException, operation, what), location};
}

Error DescribeUnknownException(std::u16string_view operation, ErrorLocation location) {
  return {Code::UnknownException, Format(Msg::AsyncUnknownException, operation), location};
}

}  // namespace Async
