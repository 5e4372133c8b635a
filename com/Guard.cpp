#include "com/Guard.h"

#include <array>
#include <cstdio>
#include <new>

#include "com/Owners.h"
#include "common/Text.h"
#include "platform/win32/Wide.h"

namespace vorn::com {
namespace {

std::string DescriptionOf(HRESULT result) {
  std::array<wchar_t, 512> text{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, result, 0, text.data(), text.size(), nullptr);
  if (length > 0) return std::string(Trim(platform::FromWide({text.data(), length})));
  std::array<char, 32> number{};
  std::snprintf(number.data(), number.size(), "OLE error %08lX", result);
  return number.data();
}

void Publish(const char* description, const wchar_t* source, REFIID iid) noexcept try {
  Ptr<ICreateErrorInfo> info;
  if (FAILED(CreateErrorInfo(info.Receive()))) return;
  info->SetGUID(iid);
  info->SetSource(Bstr(source).Get());
  info->SetDescription(Bstr(platform::ToWide(description)).Get());
  SetErrorInfo(0, Query<IErrorInfo>(info.Get()).Get());
} catch (...) {
  // Without memory for the text, the HRESULT has to speak for itself.
}

}  // namespace

void Check(HRESULT result) {
  if (FAILED(result)) throw Error(result, DescriptionOf(result));
}

HRESULT ReportException(const wchar_t* source, REFIID iid) noexcept {
  SetErrorInfo(0, nullptr);
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const Error& error) {
    Publish(error.what(), source, iid);
    return error.result();
  } catch (const std::exception& error) {
    Publish(error.what(), source, iid);
    return E_FAIL;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace vorn::com
