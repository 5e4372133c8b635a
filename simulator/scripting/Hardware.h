// The simulated hardware as a script sees it: a COM object that does what the cashier and the
// customer would do with their hands.
#pragma once

#include "com/Declaration.h"
#include "simulator/meters/CardMeters.h"

namespace vorn::sim {

class Hardware {
 public:
  void InsertBlankCard();

  // The customer takes the card to the water meter, uses some water, lets the meter write its
  // readings on the card, and brings it back. Throws when the meter refuses the card.
  void UseWater(int32_t cubic_metres);

 private:
  WaterMeter meter_;
};

inline constexpr auto kTypeLibrary =
    com::Library({.name = L"VornSimulator",
                  .libid = com::Guid("6867f05a-5769-4876-8476-bc38de99ad62"),
                  .major_version = 1,
                  .locale = 1033},
                 com::Class<Hardware>(
                     {.name = L"Hardware",
                      .clsid = com::Guid("4306e90c-7380-4f07-be60-e48cab377996"),
                      .dual = {L"IHardware", com::Guid("10abe0b0-bc53-437a-959a-dd60e18d3458")}},
                     com::Method<&Hardware::InsertBlankCard>(L"InsertBlankCard", 1),
                     com::Method<&Hardware::UseWater>(L"UseWater", 2, {L"CubicMetres"})));

}  // namespace vorn::sim
