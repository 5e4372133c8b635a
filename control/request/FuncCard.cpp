#include "control/request/FuncCard.h"

#include <concepts>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "common/Numbers.h"
#include "common/Text.h"
#include "control/request/Notation.h"

namespace vorn::control {
namespace {

// Hosts leave this out; a request that brings one of its own has two, and is unreadable.
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="gbk"?>)";

// A number too wide for its field makes the request unreadable: cut, it would set the meter up
// with another number, limit or count.
template <std::integral Field>
void ReadFitting(const Values& values, std::string_view name, Field& field) {
  int64_t number = 0;
  values.Read(name, number);
  field = Narrow<Field>(number);
}

void ReadRoundedFitting(const Values& values, std::string_view name, int32_t& field) {
  double number = 0;
  values.Read(name, number);
  if (!IsRoundable(number)) throw std::range_error("A number is out of range");
  field = Narrow<int32_t>(Round(number));
}

void ReadFields(const Values& values, TfuncCard& card) {
  values.ReadExact("VendorID", card.VendorID);
  values.ReadExact("HeadID", card.HeadID);
  values.Read("SysCode", card.SysCode);
  values.ReadExact("CardFunc", card.CardFunc);
  ReadFitting(values, "WaterNo", card.WaterNo);
  values.Read("MeterCode", card.MeterCode);
  ReadFitting(values, "CurrentLoad", card.CurrentLoad);
  if (card.Json) {
    ReadRoundedFitting(values, "AlertLevel1", card.AlertLevel1);
    ReadRoundedFitting(values, "AlertLevel2", card.AlertLevel2);
  } else {
    ReadFitting(values, "AlertLevel1", card.AlertLevel1);
    ReadFitting(values, "AlertLevel2", card.AlertLevel2);
  }
  values.Read("HoardQty", card.HoardQty);
  values.Read("Overdraft", card.Overdraft);
  ReadFitting(values, "IniAmount", card.IniAmount);
  ReadFitting(values, card.Json ? "meterMode" : "metermode", card.meterMode);
  values.Read("price1", card.price1);
  values.Read("price2", card.price2);
  values.Read("price3", card.price3);
  values.Read("price4", card.price4);
  ReadFitting(values, "amount1", card.amount1);
  ReadFitting(values, "amount2", card.amount2);
  ReadFitting(values, "amount3", card.amount3);
  values.Read("freezdate", card.freezdate);
  ReadFitting(values, "times", card.times);
  values.ReadDateTime("datetime", card.datetime);
}

}  // namespace

bool TfuncCard::IsJson(std::string_view request) { return !Contains(request, "<CardFunction"); }

bool TfuncCard::Parse(std::string_view request) {
  Json = IsJson(request);
  try {
    const std::string_view text = Admitted(request);
    const RequestValues values =
        Json ? ReadJson(text) : ReadXml(std::string(kDeclaration).append(text));
    ReadFields(values.card, *this);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vorn::control
