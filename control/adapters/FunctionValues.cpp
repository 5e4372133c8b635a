#include "control/adapters/FunctionValues.h"

#include "common/Text.h"
#include "control/adapters/Helpers.h"
#include "platform/CodePage.h"

namespace vorn::control {

FunctionValues::FunctionValues(const TfuncCard& card) {
  Set(0, card.SysCode);
  Set(1, "0");
  Set(5, card.MeterCode);
  Set(6, std::to_string(card.times));
  Set(7, std::to_string(Fit<uint32_t>(card.AlertLevel1)));
  Set(8, FormatReal(card.HoardQty));
  Set(9, std::to_string(card.HeadID));
  Set(10, std::to_string(Fit<uint32_t>(card.CurrentLoad)));
  Set(11, std::to_string(card.IniAmount));
}

void FunctionValues::Set(size_t place, std::string_view text) {
  Require(text.find('\0') == std::string_view::npos, kDataError);
  gbk_.at(place) = platform::ToGbk(text);
}

FunctionTexts FunctionValues::Texts() const {
  FunctionTexts texts{};
  for (size_t i = 0; i < gbk_.size(); ++i) {
    if (!gbk_[i].empty()) texts.Text[i] = gbk_[i].c_str();
  }
  return texts;
}

}  // namespace vorn::control
