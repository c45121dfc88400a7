#pragma once

#include "base/common/error.h"

namespace Ipc {

using Common::Error;

namespace Code {
/// Heads every failure to connect. Its cause is one of the next, or the service's own refusal.
inline constexpr Common::ErrorCode ConnectFailed = 0xB90101;
inline constexpr Common::ErrorCode InvalidHost = 0xB90102;
inline constexpr Common::ErrorCode UnknownHost = 0xB90103;
inline constexpr Common::ErrorCode LocalSocketFailed = 0xB90104;
inline constexpr Common::ErrorCode UntrustedPeer = 0xB90105;
inline constexpr Common::ErrorCode CertificateChanged = 0xB90106;
inline constexpr Common::ErrorCode CertificateRejected = 0xB90107;
inline constexpr Common::ErrorCode HashCacheFailed = 0xB90108;
inline constexpr Common::ErrorCode NoTicket = 0xB90109;
inline constexpr Common::ErrorCode WeakCertificate = 0xB9010A;

/// Heads the outcome of every call on a broken connection. The call may have been carried out.
inline constexpr Common::ErrorCode ConnectionLost = 0xB90201;
inline constexpr Common::ErrorCode ClosedByPeer = 0xB90202;
inline constexpr Common::ErrorCode FrameCut = 0xB90203;
inline constexpr Common::ErrorCode FrameTooLarge = 0xB90204;
inline constexpr Common::ErrorCode ProtocolViolation = 0xB90205;
inline constexpr Common::ErrorCode PeerSilent = 0xB90206;
inline constexpr Common::ErrorCode TlsFailed = 0xB90207;
inline constexpr Common::ErrorCode SocketFailed = 0xB90208;

/// These end one call, and leave the connection as it is.
inline constexpr Common::ErrorCode Canceled = 0xB90301;
inline constexpr Common::ErrorCode TimedOut = 0xB90302;
inline constexpr Common::ErrorCode NoRequest = 0xB90303;
/// Ends the calls, and the waits of the interrupted thread, that an interrupt finds or forbids
/// (Workers::Interruption). The call may have been carried out.
inline constexpr Common::ErrorCode Interrupted = 0xB90304;
}  // namespace Code

/// The host as errors show it, without a logon typed in front of it.
std::u16string ShownHost(std::string_view host);

Error ConnectFailed(std::string_view host,
                    Common::ErrorLocation where = Common::ErrorLocation::Here());
/// The same for a host that the line gave: the error quotes it as `shown`, else as ShownHost.
Error ConnectFailed(std::string_view host, std::u16string_view shown,
                    Common::ErrorLocation where = Common::ErrorLocation::Here());
Error SocketError(int errnoValue, Common::ErrorLocation where = Common::ErrorLocation::Here());
Error ProtocolViolation(Common::ErrorLocation where = Common::ErrorLocation::Here());
Error ConnectTimedOut(Common::ErrorLocation where = Common::ErrorLocation::Here());
/// The end of a call or of a wait that an interrupt has cut short.
Error InterruptedCall(Common::ErrorLocation where = Common::ErrorLocation::Here());
Error TooLarge(std::size_t size, std::size_t limit,
               Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace Ipc
