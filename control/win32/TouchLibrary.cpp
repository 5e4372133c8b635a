#include "control/adapters/TouchLibrary.h"

#include "com/Guard.h"
#include "com/Owners.h"
#include "platform/win32/Wide.h"
#include "touchcard/win32/TessmeterInterface.h"

namespace vorn::control {
namespace {

using com::Bstr;
using Interface = touchcard::_Tessmeter;

Bstr ToBstr(std::string_view text) { return Bstr(platform::ToWide(text)); }

// A text that is passed by reference, which the callee may replace.
BSTR* ByReference(Bstr& owner, std::string_view text) {
  BSTR* place = owner.Receive();
  *place = ToBstr(text).Detach();
  return place;
}

class ComTouchLibrary : public TouchLibrary {
 public:
  ComTouchLibrary() {
    com::Check(CoCreateInstance(touchcard::kTessmeterClsid, nullptr, CLSCTX_SERVER,
                                touchcard::kTessmeterIid, object_.ReceiveVoid()));
  }

  bool InitControl() override { return Call(&Interface::InitControl); }
  bool ReadCard() override { return Call(&Interface::ReadCard); }

  bool WriteNewMeter(std::string_view type, int16_t size, std::string_view code, int16_t alarm,
                     int16_t prepurchase, int16_t overdraft) override {
    return Call(&Interface::WriteNewMeter, ToBstr(type).Get(), size, ToBstr(code).Get(), alarm,
                prepurchase, overdraft);
  }

  bool WriteUserCard(std::string_view code) override {
    return Call(&Interface::WriteUserCard, ToBstr(code).Get());
  }

  bool SaleWater(int16_t amount) override { return Call(&Interface::SaleWater, &amount); }

  bool DeleteWater(std::string_view code, std::string_view type, int16_t size,
                   int16_t amount) override {
    Bstr code_text;
    Bstr type_text;
    return Call(&Interface::DeleteWater, ByReference(code_text, code), ByReference(type_text, type),
                &size, &amount);
  }

  Card Properties() override {
    Card card;
    card.MeterCode = Text(&Interface::get_MeterCode);
    com::Check(object_->get_CardWater(&card.CardWater));
    com::Check(object_->get_RemainNum(&card.RemainNum));
    card.MeterStat = Text(&Interface::get_MeterStat);
    card.GateState = Text(&Interface::get_GateState);
    return card;
  }

  std::string ErrorInfo() override { return Text(&Interface::get_ErrorInfo); }

 private:
  template <class Method, class... Arguments>
  bool Call(Method method, Arguments... arguments) {
    VARIANT_BOOL done = VARIANT_FALSE;
    com::Check((object_.Get()->*method)(arguments..., &done));
    return done != VARIANT_FALSE;
  }

  std::string Text(HRESULT (__stdcall Interface::*property)(BSTR*)) {
    Bstr text;
    com::Check((object_.Get()->*property)(text.Receive()));
    return platform::FromWide(com::View(text.Get()));
  }

  com::Ptr<Interface> object_;
};

}  // namespace

std::unique_ptr<TouchLibrary> TouchLibrary::Create() { return std::make_unique<ComTouchLibrary>(); }

}  // namespace vorn::control
