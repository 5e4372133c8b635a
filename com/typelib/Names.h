#pragma once

#include <ole2.h>

#include <string>
#include <vector>

#include "common/Bytes.h"

namespace vorn::com {

// widl rejects Chinese names. It is given aliases of the same length in GBK, and the names are put
// in their place in the file that it makes.
class Names {
 public:
  // The name itself when widl can take it.
  std::string ForIdl(const wchar_t* name);

  std::string Restore(ByteView compiled, LCID locale) const;

 private:
  std::string AliasOf(size_t index) const;

  std::vector<std::string> chinese_;  // In GBK.
};

}  // namespace vorn::com
