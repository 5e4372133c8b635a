// The exports that count and read the records on a meter-reading card.
#include "cardlib/Library.h"
#include "cardlib/cards/SingleReadings.h"

using namespace vorn::cardlib;

int32_t __stdcall ReadE16CardTimes(int32_t port) {
  return UserCardExport(port, [&](TUserCard& card) { return card.ReadE16CardTimes(port); });
}

int32_t __stdcall ReadE16Card(int32_t port, int32_t index, TEData* rec) {
  return UserCardExport(port,
                        [&](TUserCard& card) { card.ReadE16Card(port, index, Required(rec)); });
}

int32_t __stdcall ReadW16CardTimes(int32_t port) {
  return UserCardExport(port, [&](TUserCard& card) { return card.ReadW16CardTimes(port); });
}

int32_t __stdcall ReadW16Card(int32_t port, int32_t index, TWData* rec) {
  return UserCardExport(port,
                        [&](TUserCard& card) { card.ReadW16Card(port, index, Required(rec)); });
}

int32_t __stdcall ReadO16CardTimes(int32_t port) {
  return UserCardExport(port, [&](TUserCard& card) { return card.ReadO16CardTimes(port); });
}

int32_t __stdcall ReadO16Card(int32_t port, int32_t index, TOData* rec) {
  return UserCardExport(port,
                        [&](TUserCard& card) { card.ReadO16Card(port, index, Required(rec)); });
}

int32_t __stdcall ReadECard_rif(int32_t port, TEData* rec) {
  return UserCardExport(port, [&](TUserCard& card) { ReadECardRif(card, port, Required(rec)); });
}

int32_t __stdcall ReadWCard_rif(int32_t port, TWData* rec) {
  return UserCardExport(port, [&](TUserCard& card) { ReadWCardRif(card, port, Required(rec)); });
}

int32_t __stdcall Read_Infa_ZG_Card(int32_t port, TWData* rec) {
  return UserCardExport(port, [&](TUserCard& card) { ReadInfaZGCard(card, port, Required(rec)); });
}

int32_t __stdcall Read_QB_CBCard(int32_t /*ignored*/, TWData* rec) {
  return Export([&] { ReadSectorReadingCard(Required(rec)); });
}
