#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::codec {

// An 8-bit text that forgives a null pointer and an index beyond its end.
class CFString {
 public:
  CFString(const char* text) : m_data(text == nullptr ? "" : text) {}
  explicit CFString(int32_t number) : m_data(std::to_string(number)) {}

  CFString& operator+=(const CFString& tail) {
    m_data += tail.m_data;
    return *this;
  }

  friend CFString operator+(CFString head, const CFString& tail) { return head += tail; }

  // Beyond the end these give 0, and the start of the text.
  char operator[](size_t index) const { return index < Length() ? m_data[index] : '\0'; }
  const char* From(size_t index) const { return &m_data[index < Length() ? index : 0]; }

  size_t Length() const { return m_data.size(); }
  std::string Copy() const { return m_data; }

 private:
  std::string m_data;
};

}  // namespace vorn::codec
