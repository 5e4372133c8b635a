// The XML notation: the card's values are attributes of the root, and its children are the meters.
#include "platform/Xml.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "control/Results.h"
#include "control/request/Notation.h"

namespace vorn::control {
namespace {

using platform::XmlElement;

// A request's elements have a few attributes each, a function card's root 23. MSXML under Wine
// checks each new attribute against those before it, so an element of many would take time with
// the square of their number.
constexpr int kMaxAttributes = 256;

// Whether an element has more, by the signs that stand in its start tag outside quotes. Comments,
// sections of character data and processing instructions are passed over.
bool HasTooManyAttributes(std::string_view text) {
  const auto skip_to = [&](size_t from, std::string_view end) {
    const size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
  };
  for (size_t at = text.find('<'); at < text.size(); at = text.find('<', at)) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) {
      at = skip_to(at, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      at = skip_to(at, "]]>");
    } else if (rest.starts_with("<?")) {
      at = skip_to(at, "?>");
    } else {
      int signs = 0;
      char quote = 0;
      for (++at; at < text.size() && (quote != 0 || text[at] != '>'); ++at) {
        if (quote == 0 && (text[at] == '"' || text[at] == '\'')) {
          quote = text[at];
        } else if (text[at] == quote) {
          quote = 0;
        } else if (quote == 0 && text[at] == '=' && ++signs > kMaxAttributes) {
          return true;
        }
      }
    }
  }
  return false;
}

XmlElement Load(std::string_view request) {
  // Entities could read files or fill the memory, so a parser never gets to see their definitions.
  // A parser stops at a NUL character, and would read only what comes before it.
  if (!Contains(request, "<!DOCTYPE") && request.find('\0') == std::string_view::npos &&
      !HasTooManyAttributes(request)) {
    if (auto root = platform::ParseXml(request, kMaxRequestDepth)) return std::move(*root);
  }
  throw std::invalid_argument("The request is not well-formed XML");
}

// Blanks alone are only the layout of the request.
std::string TextOf(const XmlElement& element) {
  return Trim(element.text).empty() ? std::string() : element.text;
}

bool IsMeterAttribute(std::string_view name) { return name == "MetOrder" || name == "MeterCode"; }

constexpr char kMeter[] = "ICMeter";

// The root's ICMeter elements, so that an element of the host's own among them is not taken for a
// meter. Hosts that name their meters otherwise, all or some of them, have fewer ICMeter elements
// than the `count` that their request gives, and every child is taken for a meter, in its place.
template <class Element>
auto MetersOf(Element& root, size_t count) {
  std::vector<Element*> named;
  std::vector<Element*> all;
  for (Element& child : root.children) {
    if (child.name == kMeter) named.push_back(&child);
    all.push_back(&child);
  }
  return !named.empty() && named.size() >= count ? named : all;
}

// As many meters as the request counts; none where it does not say, or says no number.
size_t MeterCountOf(const XmlElement& root) {
  for (const auto& [name, text] : root.attributes) {
    if (name != "ThisCount") continue;
    return static_cast<size_t>(std::max<int64_t>(0, ParseInt64(text).value_or(0)));
  }
  return 0;
}

// Meters are told apart by their place, and may share a name; their values are told apart by name,
// so two children of one name in a meter throw, as the parser names them: prefix and case count.
Values MeterValues(const XmlElement& meter) {
  Values values;
  for (const auto& [name, text] : meter.attributes) {
    if (IsMeterAttribute(name)) values.Add(name, Value::FromText(text));
  }
  for (const XmlElement& child : meter.children) {
    if (!IsMeterAttribute(child.name)) values.Add(child.name, Value::FromText(TextOf(child)));
  }
  return values;
}

std::string TextOf(const Update& update) {
  if (const auto* integer = std::get_if<int32_t>(&update.value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&update.value)) return FormatReal(*real);
  return std::get<std::string>(update.value);
}

void SetAttribute(XmlElement& element, const Update& update) {
  for (auto& [name, text] : element.attributes) {
    if (name != update.name) continue;
    text = TextOf(update);
    return;
  }
  element.attributes.emplace_back(update.name, TextOf(update));
}

void SetChild(XmlElement& element, const Update& update) {
  const auto found = std::ranges::find(element.children, update.name, &XmlElement::name);
  XmlElement& child = found != element.children.end() ? *found : element.children.emplace_back();
  child.name = update.name;
  child.text = TextOf(update);
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (c == '"') {
      escaped += "&quot;";
    } else if (c == '\t' || c == '\n' || c == '\r') {
      escaped.append("&#").append(std::to_string(c)).append(";");
    } else if (static_cast<unsigned char>(c) < ' ') {
      escaped += "\uFFFD";  // A card can hold these, and XML cannot.
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Written here, because the parsers differ in how they lay a document out.
void Append(const XmlElement& element, std::string& out) {
  out.append("<").append(element.name);
  for (const auto& [name, text] : element.attributes) {
    out.append(" ").append(name).append("=\"").append(Escaped(text)).append("\"");
  }
  out.append(">").append(Escaped(TextOf(element)));
  for (const XmlElement& child : element.children) Append(child, out);
  out.append("</").append(element.name).append(">");
}

}  // namespace

RequestValues ReadXml(std::string_view request) {
  const XmlElement root = Load(request);
  Values card;
  for (const auto& [name, text] : root.attributes) card.Add(name, Value::FromText(text));
  std::vector<Values> meters;
  for (const XmlElement* meter : MetersOf(root, MeterCountOf(root))) {
    meters.push_back(MeterValues(*meter));
  }
  return {std::move(card), std::move(meters)};
}

std::string WriteXml(std::string_view request, const Updates& card,
                     const std::vector<Updates>& meters) {
  XmlElement root = Load(request);
  for (const Update& update : card) SetAttribute(root, update);
  const std::vector<XmlElement*> elements = MetersOf(root, meters.size());
  for (size_t i = 0; i < meters.size(); ++i) {
    for (const Update& update : meters[i]) SetChild(*elements.at(i), update);
  }
  std::string answer = ResultTag(kSuccessId, "ok") + " \n\r";
  Append(root, answer);
  return answer + "\r\n\n\r </Result> ";
}

}  // namespace vorn::control
