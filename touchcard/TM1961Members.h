#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "touchcard/TM1961.h"

namespace vorn::touchcard {

// The DS1961 driver as COM clients call it. Texts are UTF-8, and what is not const is passed by
// reference. Clients size an array by its upper bound, so its last element is a spare.
class TM1961Members {
 public:
  std::string ReadData(int32_t& TMHandle) { return driver_.ReadData(TMHandle); }
  void FindFirstFamily(int32_t& TMHandle, int16_t fam) { driver_.FindFirstFamily(TMHandle, fam); }

  // Both always answer false: clients judge by what they read.
  bool WriteTMData(int32_t& TMHandle, std::string& CardCode, std::string& OtherInfo,
                   std::string& ComInfo, std::string& pass, std::string& CardDate);
  bool ReadMemory(int32_t& TMHandle, Bytes& buffer, uint8_t BeginAddr);

  void ConverStringToByte(std::string_view Value, Bytes& data);
  std::string ByteToHexString(Bytes& data);
  uint8_t GetKValue(Bytes& SVValue, std::string_view PassWord);
  void EncryptData(Bytes& SourceData, std::string_view PassWord);
  void Decryption(Bytes& SourceData, std::string_view PassWord);

  // A trace that has nowhere to go.
  void ShowHexValue(std::string_view /*name*/, Bytes& /*buffer*/) {}

 private:
  TM1961 driver_;
};

}  // namespace vorn::touchcard
