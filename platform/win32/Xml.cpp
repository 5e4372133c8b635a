#include "platform/Xml.h"

#include <windows.h>

#include <msxml2.h>
#include <wrl/client.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "platform/win32/Wide.h"

namespace vorn::platform {
namespace {

using Microsoft::WRL::ComPtr;
using OwnedText = std::unique_ptr<OLECHAR, decltype(&SysFreeString)>;

// False for S_FALSE, which is how MSXML says "none" and "not well formed".
bool Check(HRESULT result) {
  if (FAILED(result)) throw std::runtime_error("MSXML 6 is missing or has failed");
  return result == S_OK;
}

std::string TakeText(BSTR text) {
  const OwnedText owner(text, &SysFreeString);
  return FromWide({text, SysStringLen(text)});
}

std::string NameOf(IXMLDOMNode& node) {
  BSTR name = nullptr;
  Check(node.get_nodeName(&name));
  return TakeText(name);
}

std::string ValueOf(IXMLDOMNode& node) {
  VARIANT value{};
  Check(node.get_nodeValue(&value));
  return value.vt == VT_BSTR ? TakeText(value.bstrVal) : std::string();
}

void CopyAttributes(IXMLDOMNode& node, XmlElement& element) {
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  LONG count = 0;
  if (Check(node.get_attributes(&attributes))) Check(attributes->get_length(&count));
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> attribute;
    if (!Check(attributes->get_item(i, &attribute))) continue;
    element.attributes.emplace_back(NameOf(*attribute.Get()), ValueOf(*attribute.Get()));
  }
}

bool CopyElement(IXMLDOMNode& node, int levels_left, XmlElement& element) {
  if (levels_left == 0) return false;
  element.name = NameOf(node);
  CopyAttributes(node, element);

  ComPtr<IXMLDOMNode> child;
  Check(node.get_firstChild(&child));
  while (child) {
    DOMNodeType type = NODE_INVALID;
    Check(child->get_nodeType(&type));
    if (type == NODE_TEXT || type == NODE_CDATA_SECTION) element.text += ValueOf(*child.Get());
    if (type == NODE_ELEMENT &&
        !CopyElement(*child.Get(), levels_left - 1, element.children.emplace_back())) {
      return false;
    }
    ComPtr<IXMLDOMNode> next;
    Check(child->get_nextSibling(&next));
    child = next;
  }
  return true;
}

}  // namespace

std::optional<XmlElement> ParseXml(std::string_view text, int max_depth) {
  CLSID document_class{};
  Check(CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &document_class));
  ComPtr<IXMLDOMDocument> document;
  Check(CoCreateInstance(document_class, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                         reinterpret_cast<void**>(document.GetAddressOf())));

  const std::wstring wide = ToWide(text);
  const OwnedText source(SysAllocStringLen(wide.data(), wide.size()), &SysFreeString);
  if (!source) throw std::bad_alloc();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  ComPtr<IXMLDOMElement> root;
  XmlElement element;
  if (Check(document->loadXML(source.get(), &loaded)) &&
      Check(document->get_documentElement(&root)) && CopyElement(*root.Get(), max_depth, element)) {
    return element;
  }
  return std::nullopt;
}

}  // namespace vorn::platform
