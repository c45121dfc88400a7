#include "data/schema/scalar_type.h"

#include <cstring>

#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"
#include "data/strings/obscurer.h"

namespace Schema {

using namespace Serialization;

// An integer is copied bytewise, because the value may really be an enumeration.

template <typename T>
void ScalarType<T>::Write(Serializer& out, const Tag& tag, const void* value) const {
  if constexpr (std::is_integral_v<T>) {
    T number;
    std::memcpy(&number, value, sizeof number);
    out.Write(tag, number);
  } else {
    out.Write(tag, *static_cast<const T*>(value));
  }
}

template <typename T>
void ScalarType<T>::Read(Deserializer& in, const Tag& tag, void* value) const {
  if constexpr (std::is_integral_v<T>) {
    T number{};
    in.Read(tag, number);
    std::memcpy(value, &number, sizeof number);
  } else {
    in.Read(tag, *static_cast<T*>(value));
  }
}

template <typename T>
void ObscuredType<T>::Write(Serializer& out, const Tag& tag, const void* value) const {
  if constexpr (std::is_same_v<T, Bytes>)
    out.Write(tag, ObscureBytes(*static_cast<const T*>(value)));
  else
    out.Write(tag, Obscure(*static_cast<const T*>(value)));
}

template <typename T>
void ObscuredType<T>::Read(Deserializer& in, const Tag& tag, void* value) const {
  T obscured;
  in.Read(tag, obscured);
  if constexpr (std::is_same_v<T, Bytes>)
    *static_cast<T*>(value) = UnobscureBytes(obscured);
  else
    *static_cast<T*>(value) = Unobscure(obscured);
}

template class ScalarType<bool>;
template class ScalarType<std::uint8_t>;
template class ScalarType<std::uint16_t>;
template class ScalarType<std::int16_t>;
template class ScalarType<std::uint32_t>;
template class ScalarType<std::int32_t>;
template class ScalarType<std::uint64_t>;
template class ScalarType<std::int64_t>;
template class ScalarType<double>;
template class ScalarType<Common::Guid>;
template class ScalarType<Common::Error>;
template class ScalarType<std::u16string>;
template class ScalarType<std::string>;
template class ScalarType<Bytes>;

template class ObscuredType<std::u16string>;
template class ObscuredType<Bytes>;

}  // namespace Schema
