#pragma once

#include <array>
#include <string>

#include "control/request/FuncCard.h"
#include "outside/FunctionTexts.h"

namespace vorn::control {

// Owns the texts of a function card while a library looks at them.
class FunctionValues {
 public:
  // All empty.
  FunctionValues() = default;

  // In the places where most makers expect them. Refuses a negative alarm or load with kDataError.
  explicit FunctionValues(const TfuncCard& card);

  // Refuses with kDataError a text that a zero character would cut short.
  void Set(size_t place, std::string_view text);

  FunctionTexts Texts() const;

 private:
  std::array<std::string, kFunctionTextCount> gbk_;
};

}  // namespace vorn::control
