// XSystem.ini, in the host's folder. It is read again at every use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::control {

// Keys of the section 系统参数. A missing one is 0 or empty.
int32_t SystemNumber(std::string_view key);
std::string SystemText(std::string_view key);

// The COM port of each of the ten readers; 0 where none is set.
using ReaderPortMap = std::array<int32_t, 10>;

// Throws when the file is there but cannot be read.
ReaderPortMap LoadReaderPorts();

// How the setting of a reader becomes the port that a library is given.
struct PortRule {
  size_t reader = 0;
  int32_t when_not_set = 0;
  int32_t offset = 0;

  constexpr bool IsSet(const ReaderPortMap& ports) const { return ports.at(reader) != 0; }
  constexpr int32_t Port(const ReaderPortMap& ports) const {
    return (IsSet(ports) ? ports.at(reader) : when_not_set) + offset;
  }
};

constexpr PortRule PortAsSet(size_t reader) { return {reader, 0, 0}; }
constexpr PortRule PortOr(size_t reader, int32_t when_not_set) { return {reader, when_not_set, 0}; }

// Counted from 0, and COM1 when not set.
constexpr PortRule PortIndex(size_t reader) { return {reader, 1, -1}; }

}  // namespace vorn::control
