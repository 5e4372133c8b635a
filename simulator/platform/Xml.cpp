// pugixml forgives much that MSXML does not. The faults that matter to a request are refused here.
#include "platform/Xml.h"

#include <pugixml.hpp>

#include <set>

namespace vorn::platform {
namespace {

bool IsText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool HasOneRoot(const pugi::xml_document& document) {
  int roots = 0;
  for (const pugi::xml_node& node : document) {
    if (IsText(node)) return false;
    if (node.type() == pugi::node_declaration && node != document.first_child()) return false;
    if (node.type() == pugi::node_element) ++roots;
  }
  return roots == 1;
}

bool CopyElement(const pugi::xml_node& node, int levels_left, XmlElement& element) {
  if (levels_left == 0) return false;
  element.name = node.name();
  std::set<std::string_view> names;
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    if (!names.insert(attribute.name()).second) return false;
    element.attributes.emplace_back(attribute.name(), attribute.value());
  }
  for (const pugi::xml_node& child : node) {
    if (IsText(child)) element.text += child.value();
    if (child.type() == pugi::node_element &&
        !CopyElement(child, levels_left - 1, element.children.emplace_back())) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<XmlElement> ParseXml(std::string_view text, int max_depth) {
  // As a fragment, so that text outside the root is kept and can be refused.
  constexpr unsigned kOptions =
      pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment;
  pugi::xml_document document;
  XmlElement element;
  if (document.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8) &&
      HasOneRoot(document) && CopyElement(document.document_element(), max_depth, element)) {
    return element;
  }
  return std::nullopt;
}

}  // namespace vorn::platform
