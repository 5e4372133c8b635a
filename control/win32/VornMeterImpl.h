#pragma once

#include "com/Owners.h"
#include "control/win32/ActiveForm.h"

namespace vorn::control {

// The control. Its card methods only convert: control/Shell.h says what they do.
class TVornMeterX final : public ActiveForm {
 public:
  com::Variant ReadCard(const VARIANT& request);
  com::Variant WriteCard(const VARIANT& request);
  com::Variant ReadCard_ID(const VARIANT& request);
  com::Variant GetMacInfo();
  com::Variant CheckReader();
  com::Variant TestInOut(const VARIANT& request);
  com::Variant WriteFunctionCard(const VARIANT& request);
  com::Variant BindUser(const VARIANT& user_id);
  com::Variant GetBindUser();
  com::Variant WriteCardNewArea(const VARIANT& meter_type, const VARIANT& area_code);
  com::Variant Mag_ReadCardID();
  com::Variant Mag_WriteCardID(const VARIANT& text);
};

}  // namespace vorn::control
