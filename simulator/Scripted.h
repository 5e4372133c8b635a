// For the stand-ins of libraries whose cards we do not model: they record their arguments and give
// the answer that a test has scripted. Without a script they fail.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/Bytes.h"

namespace vorn::sim {

struct Argument {
  Argument(std::integral auto value) : number(value), shown(std::to_string(value)) {}
  Argument(double value);
  Argument(const char* text);

  // A buffer or record that the library may read and fill.
  Argument(const void* address, size_t size);

  // The caller's own record, while the call lasts.
  template <class Record>
  Record& As() const {
    return *reinterpret_cast<Record*>(Slice(memory, 0, sizeof(Record)).data());
  }

  int64_t number = 0;
  double real = 0;
  Bytes bytes;        // A text's, buffer's or record's content when the call was made.
  ByteSpan memory;    // The buffer or record itself, while the call lasts.
  std::string shown;  // 7, 1.5, "text", null or <24 bytes>
};

template <class Record>
Argument ByAddress(const Record* record) {
  return {record, sizeof(Record)};
}

struct Call {
  std::string function;  // "Library.Function"
  std::vector<Argument> arguments;
};

class ScriptedLibraries {
 public:
  // The answer is wide enough for the address of a text.
  using Handler = std::function<int64_t(const std::vector<Argument>&)>;

  void Script(const std::string& function, Handler handler);
  void Script(const std::string& function, int64_t answer);

  // Called by a stand-in.
  template <class Result = int32_t>
  Result Answer(const std::string& function, std::vector<Argument> arguments,
                int64_t unscripted = -1) {
    return static_cast<Result>(Dispatch({function, std::move(arguments)}, unscripted));
  }

  // The calls so far, each as Library.Function(1, "text", <24 bytes>).
  std::vector<std::string> Shown() const;

  // Throws when the function was never called.
  const Call& Last(const std::string& function) const;

  std::vector<Call> calls;

 private:
  int64_t Dispatch(const Call& call, int64_t unscripted);

  std::map<std::string, Handler> scripts_;
};

ScriptedLibraries& Outside();

}  // namespace vorn::sim
