#pragma once

#include <cstdint>

struct asn1_string_st;

namespace Network {

/// Milliseconds since 1970 UTC of a UTCTime or a GeneralizedTime, whose seconds may be missing and
/// whose zone is taken to be UTC, as X.509 demands. Throws `Code::Failed` for anything else.
std::int64_t ConvertTime(const asn1_string_st& time);

}  // namespace Network
