// Owners of what COM counts or allocates.
#pragma once

#include <ole2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vorn::com {

// One reference to an interface, or none.
template <class Interface>
class Ptr {
 public:
  Ptr() = default;
  explicit Ptr(Interface* shared) : pointer_(shared) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  Ptr(const Ptr& other) : Ptr(other.pointer_) {}
  Ptr(Ptr&& other) noexcept : pointer_(other.Detach()) {}
  Ptr& operator=(Ptr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~Ptr() {
    if (pointer_ != nullptr) pointer_->Release();
  }

  explicit operator bool() const { return pointer_ != nullptr; }
  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }
  Interface* Detach() { return std::exchange(pointer_, nullptr); }

  // For a call that hands out a reference.
  Interface** Receive() {
    *this = {};
    return &pointer_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

 private:
  Interface* pointer_ = nullptr;
};

// Empty when `object` is null or lacks the interface.
template <class Interface>
Ptr<Interface> Query(IUnknown* object, REFIID iid = __uuidof(Interface)) {
  Ptr<Interface> found;
  if (object != nullptr) object->QueryInterface(iid, found.ReceiveVoid());
  return found;
}

// All the characters of a BSTR, zeros included. Null is the empty text.
inline std::wstring_view View(BSTR text) { return {text, SysStringLen(text)}; }

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::wstring_view text);
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(text_); }

  BSTR Get() const { return text_; }
  BSTR Detach() { return std::exchange(text_, nullptr); }
  BSTR* Receive() {
    SysFreeString(Detach());
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

class Variant : public VARIANT {
 public:
  Variant() : VARIANT{} {}
  explicit Variant(std::string_view text);
  explicit Variant(int32_t number);
  explicit Variant(int64_t number);
  Variant(Variant&& other) noexcept : VARIANT(other.Detach()) {}
  Variant& operator=(Variant&& other) noexcept {
    std::swap<VARIANT>(*this, other);
    return *this;
  }
  ~Variant() { VariantClear(this); }

  VARIANT Detach() { return std::exchange<VARIANT>(*this, VARIANT{}); }
};

// Automation's own conversions. They follow references, and throw where there is no conversion.
Variant Convert(const VARIANT& value, VARTYPE type);
std::string TextOf(const VARIANT& value);

// As the registry writes it.
std::wstring Braced(REFGUID guid);

}  // namespace vorn::com
