// A reader with a used card of any medium in it.
#pragma once

#include <algorithm>

#include "simulator/Scripted.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/InfraredMeter.h"
#include "simulator/readers/SerialReader.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {

enum class Medium {
  kAt24c02,
  kSle4442,
  kT5557,
  kS50,
  kScrambledS50,
  kKeyPress,  // In the form that the reader type asks for, here the short one.
  kLongForm,  // In the long form all the same.
};

constexpr cardlib::Uid kUid{0x1A, 0x2B, 0x3C, 0x4D};

class Bench : public CardLibrary {
 protected:
  void SetUp() override { UseReader(3); }

  // What no password depends on holds EE, so that every byte written shows.
  static void Insert(Medium medium) {
    const auto soil = [](ByteSpan bytes) { std::ranges::fill(bytes, 0xEE); };
    const bool infrared = medium == Medium::kKeyPress || medium == Medium::kLongForm;
    UseReader(infrared ? 1 : 3);
    sim::Slot().Pull();
    if (infrared) {
      sim::SerialReader().long_form = medium == Medium::kLongForm;
      soil(sim::InfraredMeter().memory);
    } else if (medium == Medium::kAt24c02) {
      soil(sim::Slot().Insert<sim::At24c02>(2048).memory);
    } else if (medium == Medium::kSle4442) {
      soil(Slice(sim::Slot().Insert<sim::Sle4442>().memory, 11, 245));
    } else if (medium == Medium::kT5557) {
      soil(sim::Slot().Insert<sim::T5557>().Data().subspan(8));
    } else {
      auto& sectors = sim::Slot().Insert<sim::S50>(kUid).sectors;
      for (auto& sector : std::span(sectors).subspan(1)) soil(sector.data);
    }
  }

  // All the data on the card, or else in the meter.
  static Bytes Held() {
    if (const auto* card = sim::Slot().Find<sim::MemoryCard>()) return card->memory;
    if (auto* tag = sim::Slot().Find<sim::T5557>()) return {tag->Data().begin(), tag->Data().end()};
    const auto* card = sim::Slot().Find<sim::S50>();
    if (card == nullptr) return sim::InfraredMeter().memory;
    Bytes bytes;
    for (const auto& sector : card->sectors) {
      bytes.insert(bytes.end(), sector.data.begin(), sector.data.end());
    }
    return bytes;
  }

  static void ExpectNothingTouched() {
    EXPECT_EQ(sim::Faults().steps, std::vector<std::string>{});
    EXPECT_EQ(sim::Outside().Shown(), std::vector<std::string>{});
  }
};

}  // namespace vorn::test
