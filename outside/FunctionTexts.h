// How OMeterInterFace and ZSMeterInterFace take the values of a function card.
#pragma once

#include <cstddef>

constexpr size_t kFunctionTextCount = 20;

// In GBK. An empty text is a null pointer.
struct FunctionTexts {
  const char* Text[kFunctionTextCount];
};
