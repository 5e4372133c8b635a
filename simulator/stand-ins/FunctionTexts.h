#pragma once

#include <string>

#include "outside/FunctionTexts.h"
#include "simulator/Scripted.h"

namespace vorn::sim {

// Shown by those of its texts that are not null: {0:"7" 5:"M1"}.
inline Argument TextsByAddress(const FunctionTexts* texts) {
  std::string list;
  for (size_t i = 0; i < kFunctionTextCount; ++i) {
    if (texts->Text[i] == nullptr) continue;
    list += (list.empty() ? "" : " ") + std::to_string(i) + ':' + Argument(texts->Text[i]).shown;
  }
  Argument argument = ByAddress(texts);
  argument.shown = '{' + list + '}';
  return argument;
}

}  // namespace vorn::sim
