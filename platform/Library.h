#pragma once

#include <string>

namespace vorn::platform {

// A DLL loaded by name for as long as this object lives.
class Library {
 public:
  explicit Library(const std::string& file_name);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }

  // Null when the library is not loaded or has no such export.
  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(Address(name));
  }

 private:
  void* Address(const char* name) const;

  void* module_;
};

}  // namespace vorn::platform
