// A touch-memory reader, with cards as a meter or an earlier sale has left them.
#pragma once

#include <string>
#include <string_view>

#include "simulator/Faults.h"
#include "simulator/Machine.h"
#include "simulator/cards/TouchMemory.h"
#include "simulator/readers/OneWireAdapter.h"
#include "tests/support/Support.h"
#include "touchcard/CardText.h"
#include "touchcard/TM1961.h"
#include "touchcard/TMCard.h"

namespace vorn::touchcard {

using sim::Fault;
using sim::Faults;
using sim::Slot;
using sim::TouchReader;

constexpr std::string_view kPassword = "qmrwb-53";
constexpr TMCardType kBothDevices[] = {TMCardType::DS1991, TMCardType::DS1961};

// A sale of 25 under the system code 87654321, on the 15th at 10:30:45. On a DS1961 a sale is
// read only with its check byte, the CRC of the system code and all before "M".
constexpr std::string_view kSaleOf25 = "25N\x15\x10\x30\x45M\x49";

inline void InsertCard(TMCardType device, std::string_view record,
                       std::string_view second_text = "") {
  if (device == TMCardType::DS1991) {
    auto& subkey = Slot().Insert<sim::DS1991>().subkeys[0];
    CopyBytes(AsBytes("ACCOUNT1"), subkey.identifier);
    CopyBytes(AsBytes(kPassword), subkey.password);
    CopyBytes(AsBytes(PadTo(48, record)), subkey.data);
    return;
  }
  auto& memory = Slot().Insert<sim::DS1961>().memory;
  CopyBytes(
      AsBytes("oldstampACCOUNT119990101        " + PadTo(48, record) + PadTo(48, second_text)),
      memory);
  TM1961::EncryptData(memory, kPassword);
}

inline std::string DecipheredImage() {
  Image image = Slot().Find<sim::DS1961>()->memory;
  TM1961::Decryption(image, kPassword);
  return std::string(AsText(image));
}

// What the card in the reader holds, as "identifier|record" without the blanks at the end.
inline std::string OnCard() {
  std::string text;
  if (const auto* card = Slot().Find<sim::DS1991>()) {
    text.append(AsText(card->subkeys[0].identifier)).append("|");
    text.append(AsText(card->subkeys[0].data));
  } else {
    text = DecipheredImage().substr(8, 8) + "|" + DecipheredImage().substr(32, 48);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The simulated clock stands at 2024-12-15 10:30:45.
class EngineTest : public testing::Test {
 protected:
  EngineTest() {
    sim::InstallIBFS32();
    TMCard::Set系统授权代码("87654321");
    EXPECT_TRUE(engine.InitDevice("MIS", "1.0"));
  }

  TMCard engine;
  const CardFields& card = engine.fields();
};

}  // namespace vorn::touchcard
