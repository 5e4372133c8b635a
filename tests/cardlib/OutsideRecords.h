// The records of other makers' libraries as those see them: by offset, not by our declarations.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "simulator/Scripted.h"
#include "tests/support/Support.h"

namespace vorn::test {

// A value as wide as its type, or the characters of a text, at an offset.
struct At {
  template <class Value>
  At(size_t at, Value value) : offset(at), bytes(sizeof value) {
    std::memcpy(bytes.data(), &value, sizeof value);
  }
  At(size_t at, const char* text) : offset(at), bytes(text, text + std::strlen(text)) {}

  size_t offset;
  Bytes bytes;
};

using Content = std::vector<At>;

inline void Fill(ByteSpan record, const Content& content) {
  for (const At& field : content) CopyBytes(field.bytes, record, field.offset);
}

// A dump of a record with zeros everywhere else.
inline std::string Holding(size_t size, const Content& content) {
  Bytes record(size);
  Fill(record, content);
  return Dump(record);
}

// Has a function fill in one of its arguments.
inline void ScriptFill(const std::string& function, const Content& content, size_t argument = 0,
                       int32_t answer = 0) {
  sim::Outside().Script(function, [=](const std::vector<sim::Argument>& arguments) {
    Fill(arguments.at(argument).memory, content);
    return answer;
  });
}

// A dump of what the last call of a function was given; empty for a null pointer.
inline std::string Passed(const std::string& function, size_t argument = 0) {
  return Dump(sim::Outside().Last(function).arguments.at(argument).bytes);
}

using Calls = std::vector<std::string>;

// The calls since the last look.
inline Calls TakeCalls() {
  Calls calls = sim::Outside().Shown();
  sim::Outside().calls.clear();
  return calls;
}

}  // namespace vorn::test
