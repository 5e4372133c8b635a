// docs/Meters.md against the card library's table of meter types.
#include <map>
#include <regex>
#include <sstream>

#include "cardlib/cards/MeterTypes.h"
#include "tests/docs/ProjectFile.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

// The section of the guide under a heading, up to the next one.
std::string Section(const std::string& guide, const std::string& heading) {
  const size_t start = guide.find("\n## " + heading + '\n');
  if (start == std::string::npos) return "";
  const size_t end = guide.find("\n## ", start + 1);
  return guide.substr(start + heading.size() + 4, end - start - heading.size() - 4);
}

// Counts the meter types that a text names, one by one or as "203 to 209".
void CountTypes(const std::string& text, std::map<int32_t, int>& counts) {
  static const std::regex kTypes(R"(\b([1-3][0-9][0-9])(?: to ([1-3][0-9][0-9]))?\b)");
  for (auto found = std::sregex_iterator(text.begin(), text.end(), kTypes);
       found != std::sregex_iterator(); ++found) {
    const int32_t first = std::stoi((*found)[1]);
    const int32_t last = (*found)[2].matched ? std::stoi((*found)[2]) : first;
    for (int32_t type = first; type <= last; ++type) ++counts[type];
  }
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream line(row.substr(1));
  for (std::string cell; std::getline(line, cell, '|');) cells.push_back(cell);
  return cells;
}

// A maintainer finds a type where the guide names the library that writes its cards: under those
// that VornMeter.dll writes itself, by medium, or under another library that it hands them to.
TEST(Meters, TheGuideNamesEachTypeOfTheTableOnce) {
  const std::string guide = ProjectFile("docs/Meters.md");
  std::map<int32_t, int> counts;
  std::istringstream own(Section(guide, "Meter types that VornMeter.dll writes itself"));
  for (std::string line; std::getline(own, line);) {
    // Past the medium that begins each row of the table.
    CountTypes(line.starts_with('|') ? line.substr(line.find('|', 1)) : line, counts);
  }
  std::istringstream others(Section(guide, "Meter types of other libraries"));
  for (std::string line; std::getline(others, line);) {
    if (!line.starts_with('|')) continue;
    const std::vector<std::string> cells = Cells(line);
    // The types that VornMeter.dll writes itself, or that only the control serves.
    if (cells.size() < 2 || cells[1].find("itself") != std::string::npos ||
        cells[1].find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    CountTypes(cells[0], counts);
  }
  ASSERT_FALSE(counts.empty()) << "the guide's sections of meter types are gone";

  for (const cardlib::MeterType& type : cardlib::AllMeterTypes()) {
    // No meter takes their cards.
    if (type.retired) continue;
    for (int32_t number = type.first; number <= type.last; ++number) {
      EXPECT_EQ(counts[number], 1) << "type " << number;
      counts.erase(number);
    }
  }
  for (const auto& [number, count] : counts) {
    ADD_FAILURE() << "type " << number << " is in the guide and not in the table";
  }
}

}  // namespace
}  // namespace vorn::test
