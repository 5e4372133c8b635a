// Meters that take a user card. They know the card with a few lines of their own, and not
// through the library's codecs, so that they can disagree with it.
#pragma once

#include <array>
#include <cstdint>

#include "common/Bytes.h"
#include "simulator/cards/S50.h"

namespace vorn::sim {

// These cards carry the total ever bought, so taking the same one twice does no harm.
struct CardMeter {
  int32_t total_bought = 0;
  int32_t used = 0;
  uint8_t status = 0;
  std::array<uint8_t, 8> owner{};  // The header of the last user card.
};

// Type 103, in kWh.
struct ElectricMeter : CardMeter {
  // Takes the sale and writes the readings back. False when the card is not a valid one.
  bool TakeCard(ByteSpan card);

  // Adds its record to a meter-reading card. False when it is none, or full.
  bool LeaveRecord(ByteSpan card) const;
};

// Type 203, in tenths of a cubic metre.
struct WaterMeter : CardMeter {
  bool TakeCard(ByteSpan card);

  // The same for its record alone, wherever that lies.
  bool TakeRecord(ByteSpan record);

  bool LeaveRecord(ByteSpan card) const;

  int slot = 1;
  int year = 2024;
  int month = 12;
  int day = 14;
};

// Type 216 on the data of a T5557 card, in hundredths. It reports no tariff.
struct RfWaterMeter : CardMeter {
  bool TakeCard(ByteSpan card);
};

// Type 219 as the first meter of an S50 card, in thousandths. It holds the sample keys.
struct SectorWaterMeter : CardMeter {
  bool TakeCard(S50& card);
};

// What the meters make of a sector that the library scrambled with the card's UID.
Bytes Unscrambled(Bytes sector, const S50::Uid& uid);

// The check byte and the check nibble that the meters compute. The nibbles are hexadecimal digits.
uint8_t MeterCheckByte(ByteView bytes, uint8_t seed = 0x5A);
char MeterCheckDigit(std::string_view digits);

}  // namespace vorn::sim
