// The methods that go to a maker's adapter or to the card library.
#include "control/Shell.h"

#include <exception>

#include "common/Text.h"
#include "control/Results.h"
#include "control/adapters/Adapters.h"
#include "control/adapters/Own.h"
#include "control/request/Notation.h"
#include "include/VornMeter.h"

namespace vorn::control {
namespace {

constexpr char kDumpFile[] = "c:\\WriteLog.txt";
constexpr PortRule kServicePort = PortOr(1, 1);

constexpr char kDataErrorText[] = "Data Error";
constexpr char kReadErrorText[] = "Read Card Error";

// Hosts compare the messages, so their capitals stay as they are.
struct CardMethod {
  // Names a column of the adapter table, so that ServeAlone can run any of the three operations on
  // the row that matches the VendorID.
  CardOperation* Adapter::*operation;
  Extent request;
  // Can be less than the request's: WriteCard parses meters but answers with the identity.
  Extent answer;
  const char* unreadable;
  const char* no_adapter;
  const char* failed;
};

constexpr CardMethod kReadCard{&Adapter::read_card, Extent::kMeters, Extent::kMeters,
                               kDataErrorText,      "FacID Error",   kReadErrorText};
constexpr CardMethod kWriteCard{&Adapter::write_card, Extent::kMeters, Extent::kIdentity,
                                kDataErrorText,       "FacID Error",   "Write Card Error"};
constexpr CardMethod kReadCardID{&Adapter::read_card_id, Extent::kIdentity, Extent::kIdentity,
                                 "DATA Error",           "facID Error",     kReadErrorText};

// Other makers' codes are passed on, but a failure must never carry the ID of a success.
int32_t FailureId(int32_t code) { return code == kSuccessId ? kFailed : code; }

// Parses, finds the adapter, runs the operation and writes the answer; a stage that fails ends the
// call with its own message. It takes no lock itself, so it must be reached through Serve.
std::string ServeAlone(const CardMethod& method, std::string_view request) {
  TCardInfo info;
  if (!info.Parse(request, method.request)) {
    return FormatResult(info.Json, kDataError, method.unreadable);
  }
  const bool identity_only = method.request == Extent::kIdentity;
  if (!identity_only && SystemNumber("debug") != 0) info.DebugDump(kDumpFile);

  // Only ReadCard_ID can detect: in the other two methods VendorID 0 has no row in the table and
  // ends as no_adapter.
  const bool detect = identity_only && info.VendorID == kUnknownVendor;
  const Adapter* adapter = FindAdapter(info.VendorID);
  // The settings come first: a file that cannot be read is a failed call, whatever the maker.
  bool unlisted = false;
  // An exception from LoadReaderPorts leaves unlisted false, so even an unlisted VendorID then
  // gets the failed message and not no_adapter. A null adapter is not dereferenced, because the
  // unlisted test returns first.
  const int32_t code = Guarded(kAdapterError, [&] {
    const ReaderPortMap ports = LoadReaderPorts();
    if (detect) return DetectCardID(ports, info);
    unlisted = adapter == nullptr;
    if (unlisted) return kAdapterError;
    return (adapter->*method.operation)(adapter->port.Port(ports), info);
  });
  if (unlisted) return FormatResult(info.Json, kAdapterError, method.no_adapter);
  // A library code of 1 would read as kSuccessId, so FailureId turns it into -1.
  if (code != kDone) return FormatResult(info.Json, FailureId(code), method.failed);

  try {
    // The card operation has finished by now, so kDataError from here concerns the answer alone: a
    // written card stays written.
    return info.WriteResult(request, method.answer);
  } catch (const std::exception&) {
    return FormatResult(info.Json, kDataError, kDataErrorText);
  }
}

std::string Serve(const CardMethod& method, std::string_view request) {
  // Built before the lock is asked for, since a refused call is not parsed and still has to answer
  // in the request's notation.
  const std::string refused =
      FormatResult(TCardInfo::IsJson(request), kCallInProgress, method.failed);
  return RunAlone(refused, [&] { return ServeAlone(method, request); });
}

}  // namespace

CallLock& ControlCalls() {
  static CallLock calls;
  return calls;
}

// The card library refuses an image that is not there, having done nothing, and a call from
// inside one of its own calls before it looks at any argument.
bool CardLibraryCallInProgress() { return GetCardData(nullptr) == VORN_CALL_IN_PROGRESS; }

std::string ReadCard(std::string_view request) { return Serve(kReadCard, request); }
std::string WriteCard(std::string_view request) { return Serve(kWriteCard, request); }
std::string ReadCard_ID(std::string_view request) { return Serve(kReadCardID, request); }

namespace {

std::string ServeFunctionCard(std::string_view request) {
  TfuncCard card;
  if (!card.Parse(request)) return FormatResult(card.Json, kDataError, kDataErrorText);

  std::string data_text;
  // Unlike Guarded in ServeAlone, Answered catches only a Refusal, so other exceptions leave this
  // method.
  const int32_t code = Answered([&] {
    const ReaderPortMap ports = LoadReaderPorts();
    const Adapter* adapter = FindAdapter(card.VendorID);
    // VendorID 10, 16, 24 and 27 are listed without a function-card operation, so they fail here
    // like an unlisted one.
    if (adapter == nullptr || adapter->write_function_card == nullptr) return kFailed;
    // This is function_port, not port: for VendorID 25 an unset reader 9 gives port 1 here but 0
    // in ReadCard.
    return adapter->write_function_card(adapter->function_port.Port(ports), card, data_text);
  });
  if (code != kDone) return FormatResult(card.Json, FailureId(code), kReadErrorText);
  return FormatResult(card.Json, kSuccessId, data_text);
}

}  // namespace

std::string WriteFunctionCard(std::string_view request) {
  const std::string refused =
      FormatResult(TfuncCard::IsJson(request), kCallInProgress, kReadErrorText);
  return RunAlone(refused, [&] { return ServeFunctionCard(request); });
}

int32_t BindUser(int64_t user_id) {
  return RunAlone(kCallInProgress,
                  [&] { return OwnBindUser(kServicePort.Port(LoadReaderPorts()), user_id); });
}

int64_t GetBindUser() {
  return RunAlone(int64_t{kCallInProgress},
                  [] { return OwnGetBindUser(kServicePort.Port(LoadReaderPorts())); });
}

std::string WriteCardNewArea(std::string_view meter_type, std::string_view area_code) {
  const auto answer = [](int32_t code) {
    if (code == VORN_OK) return FormatResult(false, kSuccessId, "ok");
    return ResultTag(code, kReadErrorText) + "\n\r</Result> ";
  };
  return RunAlone(answer(kCallInProgress), [&] {
    // Text that is no number falls back to meter type 103 and area code 1, while " 213 " is
    // trimmed and used.
    return answer(WriteNewAreaCode(kServicePort.Port(LoadReaderPorts()),
                                   ParseInt32(meter_type).value_or(103),
                                   ParseInt32(area_code).value_or(1)));
  });
}

}  // namespace vorn::control
