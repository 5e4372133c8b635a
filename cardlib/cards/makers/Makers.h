// The adapters to other makers' libraries, which read and write their cards themselves. Each is
// named after its lowest meter type; see MeterTypes.h for when the roads call which function.
#pragma once

#include <cstdint>
#include <optional>

#include "cardlib/cards/TUserCard.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// QBQuenEMeter. It gives no header for a card that is not its own.
std::optional<CardHeader> ReadQbHeader();
void ReadQbClearCard(TEData& rec);
void ReadE132(TUserCard& card, int32_t port, TEData& rec);
void WriteE132(TUserCard& card, int32_t port, const TEData& rec);
void CheckE132(const TEData& rec);

// InfraStepMeter and WriteLessStepMeter.
std::optional<CardHeader> ReadWirelessStepHeader();
void ReadE134(TUserCard& card, int32_t port, TEData& rec);
void WriteE134(TUserCard& card, int32_t port, const TEData& rec);
void CheckE134(const TEData& rec);
void ReadW234(TUserCard& card, int32_t port, TWData& rec);
void WriteW234(TUserCard& card, int32_t port, const TWData& rec);
void CheckW234(const TWData& rec);
void ReadW235(TUserCard& card, int32_t port, TWData& rec);
void WriteW235(TUserCard& card, int32_t port, const TWData& rec);
void CheckW235(const TWData& rec);

// WireLess_Meter. WriteW221() only checks its record: the library takes all in one call.
CardHeader ReadWirelessHeader();
void ReadWirelessReadingCard(TWData& rec);
void ReadW221(TUserCard& card, int32_t port, TWData& rec);
void WriteW221(TUserCard& card, int32_t port, const TWData& rec);
void WriteW221List(int32_t port, const RecordList& records);

// TimeCtrlInterFace.
void ReadW222(TUserCard& card, int32_t port, TWData& rec);
void WriteW222(TUserCard& card, int32_t port, const TWData& rec);
void CheckW222(const TWData& rec);

// The Identify functions below fill in `pub` and give true when the card is their library's.

// YHMeter and YHMeterInterFace.
bool IdentifyYhCard(int32_t port, TPubData& pub);
void ReadE170(TUserCard& card, int32_t port, TEData& rec);
void WriteE170List(int32_t port, const RecordList& records);
void ReadE171(TUserCard& card, int32_t port, TEData& rec);
void WriteE171List(int32_t port, const RecordList& records);

// Project_dll.
bool IdentifyProjectCard(int32_t port, TPubData& pub);
void ReadE175(TUserCard& card, int32_t port, TEData& rec);
void WriteE175List(int32_t port, const RecordList& records);
void ReadW224(TUserCard& card, int32_t port, TWData& rec);
void WriteW224List(int32_t port, const RecordList& records);

// HY_InterFace.
bool IdentifyHyCard(int32_t port, TPubData& pub);
void ReadW250(TUserCard& card, int32_t port, TWData& rec);
void WriteW250List(int32_t port, const RecordList& records);

// JD4442_InterFace, whose reader has a port of its own.
bool IdentifyJdCard(TPubData& pub);
void ReadW230(TUserCard& card, int32_t port, TWData& rec);
void WriteW230List(int32_t port, const RecordList& records);

}  // namespace vorn::cardlib
