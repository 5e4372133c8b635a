#include "touchcard/TM1961Members.h"

#include "touchcard/CardText.h"
#include "touchcard/Keys.h"

namespace vorn::touchcard {
namespace {

ByteSpan WithoutSpare(Bytes& array) {
  if (array.empty()) throw OutOfBounds();
  return ByteSpan(array).first(array.size() - 1);
}

}  // namespace

bool TM1961Members::WriteTMData(int32_t& TMHandle, std::string& CardCode, std::string& OtherInfo,
                                std::string& ComInfo, std::string& pass, std::string& CardDate) {
  driver_.WriteTMData(
      TMHandle,
      {ToCardText(CardCode), ToCardText(OtherInfo), ToCardText(ComInfo), ToCardText(CardDate)},
      PasswordText(pass));
  if (IsBlank(ComInfo)) ComInfo = kNoSecondText;
  return false;
}

bool TM1961Members::ReadMemory(int32_t& TMHandle, Bytes& buffer, uint8_t BeginAddr) {
  driver_.ReadMemory(TMHandle, WithoutSpare(buffer), BeginAddr);
  return false;
}

void TM1961Members::ConverStringToByte(std::string_view Value, Bytes& data) {
  const std::string text = ToCardText(Value);
  data.assign(text.begin(), text.end());
  data.push_back(0);
}

std::string TM1961Members::ByteToHexString(Bytes& data) {
  std::string text;
  for (const uint8_t& byte : WithoutSpare(data)) text.append(ToHex({&byte, 1})).append(" ");
  return text;
}

uint8_t TM1961Members::GetKValue(Bytes& SVValue, std::string_view PassWord) {
  return TM1961::GetKValue(SVValue, PasswordText(PassWord));
}

void TM1961Members::EncryptData(Bytes& SourceData, std::string_view PassWord) {
  TM1961::EncryptData(SourceData, PasswordText(PassWord));
}

void TM1961Members::Decryption(Bytes& SourceData, std::string_view PassWord) {
  TM1961::Decryption(SourceData, PasswordText(PassWord));
}

}  // namespace vorn::touchcard
