// The exports that need no reader.
#include <bit>
#include <cstring>
#include <string>

#include "common/Bytes.h"
#include "platform/Clock.h"
#include "readers/tagrd32/Boundary.h"

using namespace vorn;
using namespace vorn::tagrd;

namespace {

// Touches only what changes, so a text in read-only memory is safe when it is in upper case.
void MakeUpper(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

// The zero byte is no digit either, so nothing is read beyond the text's end.
uint8_t TakeDigit(char*& text) {
  const auto value = HexDigitValue(*text++);
  if (!value) throw Refusal(TAG_NOT_HEXADECIMAL);
  return *value;
}

// Every machine that runs the library keeps a value's low byte first.
static_assert(std::endian::native == std::endian::little);

int16_t Copy(const void* from, void* to, int32_t count) {
  return Answer([&] {
    if (count <= 0) return;
    Require(from != nullptr && to != nullptr, TAG_BAD_ADDRESS);
    std::memmove(to, from, count);
  });
}

}  // namespace

int16_t __stdcall lib_ver(char* version) { return Copy("I2", version, 2); }

int32_t __cdecl id_delay(int16_t milliseconds) {
  using Milliseconds = std::chrono::milliseconds;
  const platform::Duration start = platform::Elapsed();
  platform::Duration passed{0};
  // Windows may end a sleep a little early.
  for (; passed < Milliseconds(milliseconds); passed = platform::Elapsed() - start) {
    platform::Sleep(Milliseconds(milliseconds) - passed);
  }
  return static_cast<int32_t>(std::chrono::floor<Milliseconds>(passed).count());
}

int16_t __stdcall asc_hex(char* text, uint8_t* bytes, int32_t count) {
  return Answer([&] {
    Require(text != nullptr, TAG_BAD_ADDRESS);
    MakeUpper(text);
    for (uint8_t& byte : Buffer(bytes, count)) {
      const uint8_t high = TakeDigit(text);
      byte = LowByte(high << 4 | TakeDigit(text));
    }
  });
}

int16_t __stdcall hex_asc(const uint8_t* bytes, char* text, int32_t count) {
  return Answer([&] {
    Require(text != nullptr, TAG_BAD_ADDRESS);
    const std::string digits = ToHex(Buffer(bytes, count));
    std::memcpy(text, digits.c_str(), digits.size() + 1);
  });
}

int16_t __stdcall asc_asc(const uint8_t* source, uint8_t* destination, int32_t count) {
  return Copy(source, destination, count);
}

int16_t __stdcall long_uchar(const int32_t* value, uint8_t* bytes) {
  return Copy(value, bytes, sizeof *value);
}

int16_t __stdcall float_uchar(const float* value, uint8_t* bytes) {
  return Copy(value, bytes, sizeof *value);
}

int16_t __stdcall short_uchar(int16_t value, uint8_t* bytes) {
  return Copy(&value, bytes, sizeof value);
}

int16_t __stdcall uchar_long(const uint8_t* bytes, int32_t* value) {
  return Copy(bytes, value, sizeof *value);
}

int16_t __stdcall uchar_float(const uint8_t* bytes, float* value) {
  return Copy(bytes, value, sizeof *value);
}

int16_t __stdcall uchar_short(const uint8_t* bytes, int16_t* value) {
  return Copy(bytes, value, sizeof *value);
}
