#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::platform {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // All that stands directly inside it, the blanks between children included.
  std::vector<XmlElement> children;
};

// The root element, without comments and processing instructions. Nothing when the text is not
// well formed or has more than `max_depth` levels of elements. Whatever encoding the text declares,
// it is UTF-8. Keep a DOCTYPE away from this: not every parser refuses one.
std::optional<XmlElement> ParseXml(std::string_view text, int max_depth);

}  // namespace vorn::platform
