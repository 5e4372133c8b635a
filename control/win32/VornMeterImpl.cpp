#include "control/win32/VornMeterImpl.h"

#include <cstdint>
#include <string_view>

#include "com/Error.h"
#include "control/Shell.h"

namespace vorn::control {
namespace {

using com::TextOf;
using com::Variant;

// The usual conversion would put a replacement character for a lone surrogate, and the request
// would be served with it. Encoded as the other code points are, the surrogate leaves a text that
// is no UTF-8, and the request is refused as unreadable.
std::string Utf8Of(std::wstring_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  const auto put = [&](uint32_t bits) { utf8 += static_cast<char>(bits); };
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    const bool pair = code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (pair) code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (code < 0x80) {
      put(code);
    } else if (code < 0x800) {
      put(0xC0 | code >> 6);
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | code >> 12);
      put(0x80 | (code >> 6 & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | code >> 18);
      put(0x80 | (code >> 12 & 0x3F));
      put(0x80 | (code >> 6 & 0x3F));
      put(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

// What is no text at all gets the answer to an unreadable request, and not a failed call.
std::string RequestText(const VARIANT& request) {
  try {
    return Utf8Of(com::View(com::Convert(request, VT_BSTR).bstrVal));
  } catch (const com::Error&) {
    return {};
  }
}

// A text converts only as far as a NUL: "7", a NUL and "12" would bind user 7.
int64_t UserIdOf(const VARIANT& user_id) {
  if ((user_id.vt & VT_TYPEMASK) == VT_BSTR && TextOf(user_id).find('\0') != std::string::npos) {
    throw com::Error(DISP_E_TYPEMISMATCH, "The user number holds a NUL character");
  }
  return com::Convert(user_id, VT_I8).llVal;
}

}  // namespace

Variant TVornMeterX::ReadCard(const VARIANT& request) {
  return Variant(control::ReadCard(RequestText(request)));
}

Variant TVornMeterX::WriteCard(const VARIANT& request) {
  return Variant(control::WriteCard(RequestText(request)));
}

Variant TVornMeterX::ReadCard_ID(const VARIANT& request) {
  return Variant(control::ReadCard_ID(RequestText(request)));
}

Variant TVornMeterX::GetMacInfo() { return Variant(control::GetMacInfo()); }

Variant TVornMeterX::CheckReader() { return Variant(control::CheckReader()); }

Variant TVornMeterX::TestInOut(const VARIANT& /*request*/) { return {}; }

Variant TVornMeterX::WriteFunctionCard(const VARIANT& request) {
  return Variant(control::WriteFunctionCard(RequestText(request)));
}

Variant TVornMeterX::BindUser(const VARIANT& user_id) {
  return Variant(control::BindUser(UserIdOf(user_id)));
}

Variant TVornMeterX::GetBindUser() { return Variant(control::GetBindUser()); }

Variant TVornMeterX::WriteCardNewArea(const VARIANT& meter_type, const VARIANT& area_code) {
  return Variant(control::WriteCardNewArea(TextOf(meter_type), TextOf(area_code)));
}

Variant TVornMeterX::Mag_ReadCardID() {
  return std::visit([](const auto& answer) { return Variant(answer); }, control::Mag_ReadCardID());
}

Variant TVornMeterX::Mag_WriteCardID(const VARIANT& text) {
  return Variant(control::Mag_WriteCardID(TextOf(text)));
}

}  // namespace vorn::control
