// Free of Windows types, so that the plain C++ under a server can choose how its call fails.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vorn::com {

// Ends a COM call with this HRESULT. Any other exception ends it with E_FAIL.
class Error : public std::runtime_error {
 public:
  Error(int32_t result, const std::string& description)
      : std::runtime_error(description), result_(result) {}

  int32_t result() const { return result_; }

 private:
  int32_t result_;
};

}  // namespace vorn::com
