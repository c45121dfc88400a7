/*
 * Turns descriptor names and keys into the UTF-16 text of refusals, masking address passwords.
 */
#include "requests/binding/key_text.h"

#include "base/common/address_password.h"
#include "base/common/text_conversion.h"

namespace Binding {

std::u16string MethodName(const RequestDescriptor& descriptor) {
  return Common::Widen(descriptor.InterfaceName()) + u'.' + Common::Widen(descriptor.MethodName());
}

std::u16string Listed(const std::vector<std::u16string>& keys) {
  std::u16string text;
  // Text still empty marks the first key: a and b give `'a', 'b'`.
  for (const std::u16string& key : keys)
    text += (text.empty() ? u"'" : u", '") + Common::MaskAddressPassword(key) + u'\'';
  // Even an empty key adds its quotes, so only an empty list gives `nothing`.
  return text.empty() ? u"nothing" : text;
}

}  // namespace Binding
