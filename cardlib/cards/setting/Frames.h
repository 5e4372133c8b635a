// What all setting cards of one meter family have in common. A frame refuses an area code that its
// family cannot have; a card then adds what is its own.
#pragma once

#include <cstdint>
#include <optional>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/ReadingCard.h"
#include "cardlib/cards/setting/SettingCard.h"

namespace vorn::cardlib {

// The family of the type's row in the table of meter types.
Family FamilyOf(int32_t meter_type);

// Some cards serve in every area.
using OptionalArea = std::optional<int32_t>;
constexpr OptionalArea kAnyArea = std::nullopt;

// The area code as a field of one or two bytes holds it: 0 stands for any area.
int32_t NarrowArea(OptionalArea area);
int32_t WideArea(OptionalArea area);

// AT24C02. The first range is `length` bytes at 0.
SettingCard E101Frame(int32_t area, Window window, int32_t length = 8);

// SLE4442. The card's own bytes begin at 16, 19 and 31.
SettingCard E102Frame(int32_t area, uint8_t code, Window window, int32_t length = 16);
SettingCard E103Frame(int32_t meter_type, int32_t area, uint8_t code);
SettingCard W203Frame(int32_t meter_type, OptionalArea area, uint8_t code, int32_t length = 24);

// AT24C02: the command block, empty or signed.
SettingCard O301Frame();
SettingCard O301Frame(OptionalArea area, uint8_t command, uint8_t pointer,
                      int32_t start = o301::kBlockStart, int32_t length = o301::kBlockSize);

// The infrared exchange. Byte 2 is the card's parameter.
SettingCard KeyPressFrame(int32_t meter_type, OptionalArea area, uint8_t code);

// T5557. The card's own bytes begin at 6 in the first frame, and at 5 in the other. There
// `function` is the low nibble of the card code; the high one names the meter, of which type 129
// has variants.
SettingCard LetterTagFrame(int32_t meter_type, OptionalArea area, uint8_t code);
SettingCard TagFrame(int32_t meter_type, OptionalArea area, uint8_t function, int32_t variant = 1);

// The meters of format E128 have finer prices than the other step-tariff tags, and layouts of their
// own.
bool IsFineStepTag(int32_t meter_type);

// S50: `length` bytes of the sectors in a row. The second form puts at 19 the day that lies
// `days_ahead` of today. The card's own bytes begin at 16.
SettingCard S50Frame(int32_t meter_type, OptionalArea area, uint8_t code, int32_t length = 32);
SettingCard DatedS50Frame(int32_t meter_type, int32_t area, uint8_t code, int days_ahead,
                          int32_t length = 32);

}  // namespace vorn::cardlib
