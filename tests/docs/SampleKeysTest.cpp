// The sample CardKeys.ini holds every key that the libraries read, and each of them counts.
#include <bit>
#include <optional>

#include "cardlib/reader/CardKeys.h"
#include "codec/Config.h"
#include "common/KeyFile.h"
#include "control/Shell.h"
#include "include/kestcard.h"
#include "simulator/Machine.h"
#include "simulator/Scripted.h"
#include "simulator/World.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/T5557.h"
#include "tests/control/Requests.h"
#include "tests/docs/ProjectFile.h"
#include "tests/support/Support.h"
#include "touchcard/Keys.h"

namespace vorn::test {
namespace {

using testing::PrintToString;

std::string CardLibraryKeys() {
  using cardlib::CardKeys;
  return Dump(std::bit_cast<std::array<uint8_t, sizeof(CardKeys)>>(CardKeys::Load()));
}

std::string TouchKeys() {
  using namespace touchcard;
  return ConfiguredSystemCode() + DefaultCardPassword() + MaskKey() +
         PrintToString(StringKey() + StringKeyPrefix());
}

std::string CodecSeeds() {
  std::string seeds;
  for (const std::string para1 : {"1", "2"}) {
    sim::Machine().files["config.ini"] = "[dkq]\npara1=" + para1;
    seeds += std::to_string(codec::ReadConfig().seed) + ' ';
  }
  return seeds;
}

// The other keys show only in what a write does.
std::string Writes() {
  auto& card = sim::Slot().Insert<sim::Sle4442>();
  card.code = {0x73, 0x82, 0x56};
  control::WriteCard(CardRequest(kJson, {{"VendorID", "16"}}, {{{"HeadID", "140"}}}));
  std::string seen = Dump(card.memory);

  control::WriteFunctionCard(FunctionRequest(kJson, {{"HeadID", "263"}}));
  seen += PrintToString(sim::Outside().Shown());

  auto& tag = sim::Slot().Insert<sim::T5557>();
  tag.Protect(Hex("31 47 15 93"));
  Poke(tag.Data(), 0, "61 12 34 56 00 00 04 00 50 02 00 47");
  clrusercard(1);
  return seen + Dump(tag.Data());
}

// All that the libraries make of such a file. Nothing when they refuse it.
std::optional<std::string> EffectOf(const std::string& key_file) {
  sim::ResetWorld();
  SaveSettings("CardKeys.ini", key_file);
  try {
    return CardLibraryKeys() + TouchKeys() + CodecSeeds() + Writes();
  } catch (const MalformedKey&) {
    return std::nullopt;
  }
}

TEST(SampleKeys, HoldEveryKeyAndEachCounts) {
  const std::string& sample = SampleKeys();
  EXPECT_EQ(sample, ProjectFile("settings/CardKeys.ini"));
  const std::optional<std::string> effect = EffectOf(sample);
  ASSERT_TRUE(effect.has_value());
  EXPECT_EQ(EffectOf(""), std::nullopt);

  // Each key makes a difference when it is changed, so none is misspelt. Left out, it is refused
  // as an empty value is: nothing stands in for it.
  int keys = 0;
  for (size_t at = 0; (at = sample.find('=', at + 1)) != std::string::npos; ++keys) {
    const size_t line = sample.rfind('\n', at) + 1;
    const size_t end = sample.find('\n', at);
    const std::string name = sample.substr(line, at - line);
    std::string changed = sample;
    changed[at + 1] = sample[at + 1] == '2' ? '4' : '2';
    EXPECT_NE(EffectOf(changed), effect) << name;

    const std::optional<std::string> refused =
        EffectOf(sample.substr(0, at + 1) + sample.substr(end));
    EXPECT_NE(refused, effect) << name;
    EXPECT_EQ(EffectOf(sample.substr(0, line) + sample.substr(end + 1)), refused) << name;
  }
  EXPECT_EQ(keys, 22);
}

}  // namespace
}  // namespace vorn::test
