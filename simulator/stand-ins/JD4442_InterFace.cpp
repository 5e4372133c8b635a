#include "outside/JD4442_InterFace.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

namespace {

// The port, the card and then its four meters, which may be gone when a test looks at the call.
std::vector<vorn::sim::Argument> WithMeters(int32_t port, const JdCard& card) {
  return {port,
          ByAddress(&card),
          ByAddress(card.Meters[0]),
          ByAddress(card.Meters[1]),
          ByAddress(card.Meters[2]),
          ByAddress(card.Meters[3])};
}

}  // namespace

int32_t __stdcall JD_Read4442_Card_ID(int32_t port, JdCard* card) {
  return Outside().Answer("JD4442_InterFace.JD_Read4442_Card_ID", {port, ByAddress(card)});
}

int32_t __stdcall JD_Read4442_Card(int32_t port, JdCard* card) {
  return Outside().Answer("JD4442_InterFace.JD_Read4442_Card", WithMeters(port, *card));
}

int32_t __stdcall JD_Write4442_Card(int32_t port, JdCard card) {
  return Outside().Answer("JD4442_InterFace.JD_Write4442_Card", WithMeters(port, card));
}

int32_t __stdcall JD_Write4442_Func_Card(int32_t port, int32_t meter_type, int32_t function,
                                         int32_t parameter, const char* text) {
  return Outside().Answer("JD4442_InterFace.JD_Write4442_Func_Card",
                          {port, meter_type, function, parameter, text});
}
