// The card methods of the control, free of COM. Texts are UTF-8. An exception that escapes from
// one of them ends the call as a failed COM call with the exception's message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/CallLock.h"

namespace vorn::control {

// Every method below runs alone, under this lock of the control's own; the card library has
// another. A method called from a window message while one on the same thread is in progress,
// the control's or a call of the host's own into the card library, answers kCallInProgress in its
// own form, having done nothing.
CallLock& ControlCalls();

// Whether a call into the card library is in progress on this thread. One on another thread is
// waited for.
bool CardLibraryCallInProgress();

// What `work` answers, run under ControlCalls(); or `refused` for a call from inside a running one.
template <class Refused, class Work>
auto RunAlone(const Refused& refused, Work&& work) -> decltype(work()) {
  // Before the lock: a host's thread that holds the card library would otherwise wait here for
  // another thread's method, which waits for the card library.
  if (CardLibraryCallInProgress()) return refused;
  return ControlCalls().Run(refused, std::forward<Work>(work));
}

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
