// Plays the examples of docs/Requests.md in their order. A block opened with "```xml WriteCard" is
// a request, the "```json answer" or "```xml answer" after it is what must come back, and a line in
// italics says what happens to the card in between. Those of keldll in docs/Libraries.md likewise.
#include <map>

#include "common/Text.h"
#include "control/Shell.h"
#include "include/keldll.h"
#include "platform/CodePage.h"
#include "simulator/World.h"
#include "simulator/meters/CardMeters.h"
#include "tests/cardlib/Fixture.h"
#include "tests/docs/ProjectFile.h"

namespace vorn::test {
namespace {

using Guide = CardLibrary;

const std::map<std::string, std::string (*)(std::string_view)> kMethods{
    {"ReadCard", control::ReadCard},
    {"WriteCard", control::WriteCard},
    {"ReadCard_ID", control::ReadCard_ID},
    {"WriteFunctionCard", control::WriteFunctionCard}};

// The guide breaks and indents the long lines of an answer.
std::string WithoutLayout(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
  return text;
}

std::string RestOfBlock(std::istream& guide) {
  std::string block;
  for (std::string line; std::getline(guide, line) && line != "```";) block += line + '\n';
  return block;
}

void UseWater(int32_t cubic_metres) {
  Bytes& card = sim::Slot().Find<sim::Sle4442>()->memory;
  sim::WaterMeter meter;
  ASSERT_TRUE(meter.TakeCard(card));
  meter.used = 10 * cubic_metres;
  ASSERT_TRUE(meter.TakeCard(card));
}

TEST_F(Guide, EveryRequestGetsTheAnswerShown) {
  SaveSettings("XSystem.ini", ProjectFile("settings/XSystem.ini"));
  std::istringstream guide(ProjectFile("docs/Requests.md"));
  std::string answer;
  int requests = 0;
  int answers = 0;
  for (std::string line; std::getline(guide, line);) {
    if (line == "*A blank card goes into the reader.*") sim::Slot().Insert<sim::Sle4442>();
    if (line == "*The meter takes the card, and the customer uses 18 m³.*") UseWater(18);
    if (!line.starts_with("```")) continue;

    const std::string role = line.substr(line.find(' ') + 1);
    const std::string block = RestOfBlock(guide);
    if (role == "answer") {
      EXPECT_EQ(WithoutLayout(answer), WithoutLayout(block));
      ++answers;
    } else {
      ASSERT_TRUE(kMethods.contains(role)) << line;
      answer = kMethods.at(role)(block);
      ++requests;
    }
  }
  EXPECT_GT(requests, 0);
  EXPECT_EQ(answers, requests);
}

// Without config.ini, so with the unit code and the seed 0.
TEST(Libraries, KeldllAnswersAsShown) {
  sim::ResetWorld();
  std::istringstream guide(ProjectFile("docs/Libraries.md"));
  std::string answer;
  int requests = 0;
  int answers = 0;
  for (std::string line; std::getline(guide, line);) {
    if (line == "```text keldll") {
      std::string parameters = WithoutLayout(RestOfBlock(guide));
      answer = platform::FromGbk(keldll(parameters.data()));
      ++requests;
    } else if (line == "```text answer") {
      EXPECT_EQ(answer, WithoutLayout(RestOfBlock(guide)));
      ++answers;
    }
  }
  EXPECT_GT(requests, 0);
  EXPECT_EQ(answers, requests);
}

TEST(ResultCodes, TheGuideExplainsEachThatTheHeadersName) {
  const std::string guide = ProjectFile("docs/ResultCodes.md");
  int codes = 0;
  for (const char* path : {"include/VornMeter.h", "include/tagrd32.h"}) {
    const std::string header = ProjectFile(path);
    for (size_t at = 0; (at = header.find(" = -", at)) != std::string::npos; ++codes) {
      at += 3;
      const std::string code = std::to_string(std::stoi(header.substr(at, 6)));
      EXPECT_TRUE(Contains(guide, ' ' + code + ' ') || Contains(guide, ' ' + code + ',')) << code;
    }
  }
  EXPECT_GT(codes, 0);
}

}  // namespace
}  // namespace vorn::test
