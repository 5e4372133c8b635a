// The two crossings between exceptions and HRESULTs.
#pragma once

#include <ole2.h>

#include "com/Error.h"

namespace vorn::com {

// Throws an Error with Windows' own description when `result` is a failure.
void Check(HRESULT result);

// What a caller's pointer points to. Throws E_POINTER for null.
template <class Value>
Value& Given(Value* pointer) {
  if (pointer == nullptr) Check(E_POINTER);
  return *pointer;  // NOLINT(bugprone-*): Check() has thrown for null.
}

// Leaves the exception being handled as the thread's error information, and gives its HRESULT.
HRESULT ReportException(const wchar_t* source, REFIID iid) noexcept;

// S_OK when `work` returns, and a failed call with error information when it throws.
template <class Work>
HRESULT Guard(Work&& work, const wchar_t* source = L"", REFIID iid = IID_NULL) noexcept {
  try {
    work();
    return S_OK;
  } catch (...) {
    return ReportException(source, iid);
  }
}

}  // namespace vorn::com
