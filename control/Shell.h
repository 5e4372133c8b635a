// The card methods of the control, free of COM. Texts are UTF-8. An exception that escapes from
// one of them ends the call as a failed COM call with the exception's message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "common/CallLock.h"

namespace vorn::control {

// Every method below runs alone, under this lock of the control's own; the card library has
// another. A method called from a window message while one on the same thread is in progress
// answers kCallInProgress in its own form, having done nothing.
CallLock& ControlCalls();

// These take an XML or JSON request and answer in its notation. A request that is no text at all
// is handed over as an empty one, and is answered as unreadable.
std::string ReadCard(std::string_view request);
std::string WriteCard(std::string_view request);
std::string ReadCard_ID(std::string_view request);
std::string WriteFunctionCard(std::string_view request);

// The text in the memory of the contact-card reader on COM1, or an empty one.
std::string GetMacInfo();

// "100" when a serial port has a contact-card reader, else "000".
std::string CheckReader();

// The twelfth method, TestInOut, does nothing and answers with an empty VARIANT.

// 0 or a negative code.
int32_t BindUser(int64_t user_id);

// The user number or a negative code.
int64_t GetBindUser();

// Always answers in XML.
std::string WriteCardNewArea(std::string_view meter_type, std::string_view area_code);

// The text on a magnetic card, or a code of 0 or less.
std::variant<std::string, int32_t> Mag_ReadCardID();

// 1 when written, else a code of 0 or less.
int32_t Mag_WriteCardID(std::string_view text);

}  // namespace vorn::control
