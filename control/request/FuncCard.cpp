#include "control/request/FuncCard.h"

#include <exception>

#include "common/Text.h"
#include "control/request/Notation.h"

namespace vorn::control {
namespace {

// Hosts leave this out; a request that brings one of its own has two, and is unreadable.
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="gbk"?>)";

void ReadFields(const Values& values, TfuncCard& card) {
  values.ReadExact("VendorID", card.VendorID);
  values.ReadExact("HeadID", card.HeadID);
  values.Read("SysCode", card.SysCode);
  values.ReadExact("CardFunc", card.CardFunc);
  values.Read("WaterNo", card.WaterNo);
  values.Read("MeterCode", card.MeterCode);
  values.Read("CurrentLoad", card.CurrentLoad);
  if (card.Json) {
    values.ReadRounded("AlertLevel1", card.AlertLevel1);
    values.ReadRounded("AlertLevel2", card.AlertLevel2);
  } else {
    values.Read("AlertLevel1", card.AlertLevel1);
    values.Read("AlertLevel2", card.AlertLevel2);
  }
  values.Read("HoardQty", card.HoardQty);
  values.Read("Overdraft", card.Overdraft);
  values.Read("IniAmount", card.IniAmount);
  values.Read(card.Json ? "meterMode" : "metermode", card.meterMode);
  values.Read("price1", card.price1);
  values.Read("price2", card.price2);
  values.Read("price3", card.price3);
  values.Read("price4", card.price4);
  values.Read("amount1", card.amount1);
  values.Read("amount2", card.amount2);
  values.Read("amount3", card.amount3);
  values.Read("freezdate", card.freezdate);
  values.Read("times", card.times);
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
