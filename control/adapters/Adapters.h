// Which code serves which maker.
//
// An operation answers with kDone or a code, which it may return or throw as a Refusal. Any other
// exception is answered with kAdapterError, or from a function card as a failed COM call.
#pragma once

#include <cstdint>
#include <string>

#include "control/Settings.h"
#include "control/request/CardInfo.h"
#include "control/request/FuncCard.h"

namespace vorn::control {

using CardOperation = int32_t(int32_t port, TCardInfo& info);

// `data_text` starts empty, and becomes the message of a success.
using FunctionOperation = int32_t(int32_t port, const TfuncCard& card, std::string& data_text);

struct Adapter {
  uint8_t vendor_id;
  PortRule port;
  CardOperation* read_card_id;
  CardOperation* read_card;
  CardOperation* write_card;
  FunctionOperation* write_function_card = nullptr;
  PortRule function_port = PortOr(1, 1);
};

// Null for a VendorID that is not listed.
const Adapter* FindAdapter(uint8_t vendor_id);

// Asks ReadCard_ID to find out whose card it is.
constexpr uint8_t kUnknownVendor = 0;

// Reads the identity through the first reader that is set, and sets VendorID to the card's maker.
// With no reader set it reads nothing and succeeds.
int32_t DetectCardID(const ReaderPortMap& ports, TCardInfo& info);

}  // namespace vorn::control
