/*
 * Builds the errors of the wire code, joining a code to its message and to the location passed in.
 * The functions return the error and leave the throwing to their caller.
 */
#include "requests/wire/errors.h"

#include "base/common/address_password.h"
#include "base/common/number_text.h"
#include "base/text_format/message_format.h"
#include "messages/ipc.h"

namespace Ipc {

using Common::ErrorLocation;

std::u16string ShownHost(std::string_view host) {
  return Common::MaskHostLogon(Common::Utf8ToUtf16(host));
}

Error ConnectFailed(std::string_view host, ErrorLocation where) {
  const auto text = TextFormat::FormatMessage(Msg::IpcConnectFailed, ShownHost(host));
  return Error(Code::ConnectFailed, text, where);
}

Error ConnectFailed(std::string_view host, std::u16string_view shown, ErrorLocation where) {
  // A `shown` that is not empty enters the message as it is, without the masking of ShownHost, and
  // `host` is then unused.
  if (shown.empty())
    return ConnectFailed(host, where);
  return Error(Code::ConnectFailed, TextFormat::FormatMessage(Msg::IpcConnectFailed, shown), where);
}

// The caller passes errno in, and must read it before another call can change it.
Error SocketError(int errnoValue, ErrorLocation where) {
  return AddPosixError(Error(Code::SocketFailed, Msg::IpcSocketFailed, where), errnoValue);
}

Error ProtocolViolation(ErrorLocation where) {
  return Error(Code::ProtocolViolation, Msg::IpcProtocolViolation, where);
}

Error ConnectTimedOut(ErrorLocation where) {
  return Error(Code::TimedOut, Msg::IpcConnectTimedOut, where);
}

Error InterruptedCall(ErrorLocation where) {
  return Error(Code::Interrupted, Msg::IpcInterrupted, where);
}

Error TooLarge(std::size_t size, std::size_t limit, ErrorLocation where) {
  // Size comes before limit: 300 bytes against a limit of 256 give "300", then "256".
  const std::u16string text = TextFormat::FormatMessage(
      Msg::IpcFrameTooLarge, Common::ToDecimalText(size), Common::ToDecimalText(limit));
  return Error(Code::FrameTooLarge, text, where);
}

}  // namespace Ipc
