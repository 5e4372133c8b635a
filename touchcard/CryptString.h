#pragma once

#include <string>
#include <string_view>

namespace vorn::touchcard {

// A text cipher for clients; the library itself does not use it. It only hides a text from a casual
// reader: the salt in front of a cipher text is all that deciphering needs. It works on the 16-bit
// codes of COM's texts, which in the hex form are each followed by "H".
class CryptString {
 public:
  std::u16string Encrypt(std::u16string_view TextString, bool ReHexStr);
  std::u16string Decrypt(std::u16string_view TextString, bool IsHexStr);

  // There is nothing to show in a library that runs unattended.
  void AboutInf() {}

  // A new password of 8 characters, and the card password; both enciphered, in the hex form.
  std::u16string 生成随机密码();
  std::u16string 生成约定密码();

  // The codes of a salt in hexadecimal.
  std::u16string 生成随机数();
};

}  // namespace vorn::touchcard
