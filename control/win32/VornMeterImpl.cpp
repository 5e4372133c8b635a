#include "control/win32/VornMeterImpl.h"

#include "com/Error.h"
#include "control/Shell.h"

namespace vorn::control {
namespace {

using com::TextOf;
using com::Variant;

// What is no text at all gets the answer to an unreadable request, and not a failed call.
std::string RequestText(const VARIANT& request) {
  try {
    return TextOf(request);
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
