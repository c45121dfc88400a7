#include "data/schema/scalar_type.h"

#include <cstring>

#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"
#include "data/strings/obscurer.h"

namespace Schema {

using namespace Serialization;

// An integer is copied bytewise, because the value may really be an enumeration.

template <typename T, Travel How>
void OneValueType<T, How>::Write(Serializer& out, const Tag& tag, const void* value) const {
  if constexpr (How == Travel::Enciphered && std::is_same_v<T, Bytes>) {
    out.Write(tag, ObscureBytes(*static_cast<const T*>(value)));
  } else if constexpr (How == Travel::Enciphered) {
    out.Write(tag, Obscure(*static_cast<const T*>(value)));
  } else if constexpr (std::is_integral_v<T>) {
    T number;
    std::memcpy(&number, value, sizeof number);
    out.Write(tag, number);
  } else {
    out.Write(tag, *static_cast<const T*>(value));
  }
}

template <typename T, Travel How>
void OneValueType<T, How>::Read(Deserializer& in, const Tag& tag, void* value) const {
  if constexpr (How == Travel::Enciphered) {
    T obscured;
    in.Read(tag, obscured);
    if constexpr (std::is_same_v<T, Bytes>)
      *static_cast<T*>(value) = UnobscureBytes(obscured);
    else
      *static_cast<T*>(value) = Unobscure(obscured);
  } else if constexpr (std::is_integral_v<T>) {
    T number{};
    in.Read(tag, number);
    std::memcpy(value, &number, sizeof number);
  } else {
    in.Read(tag, *static_cast<T*>(value));
  }
}

template class OneValueType<bool, Travel::AsItIs>;
template class OneValueType<std::uint8_t, Travel::AsItIs>;
template class OneValueType<std::uint16_t, Travel::AsItIs>;
template class OneValueType<std::int16_t, Travel::AsItIs>;
template class OneValueType<std::uint32_t, Travel::AsItIs>;
template class OneValueType<std::int32_t, Travel::AsItIs>;
template class OneValueType<std::uint64_t, Travel::AsItIs>;
template class OneValueType<std::int64_t, Travel::AsItIs>;
template class OneValueType<double, Travel::AsItIs>;
template class OneValueType<Common::Guid, Travel::AsItIs>;
template class OneValueType<Common::Error, Travel::AsItIs>;
template class OneValueType<std::u16string, Travel::AsItIs>;
template class OneValueType<std::string, Travel::AsItIs>;
template class OneValueType<Bytes, Travel::AsItIs>;

template class OneValueType<std::u16string, Travel::Enciphered>;
template class OneValueType<Bytes, Travel::Enciphered>;

}  // namespace Schema
