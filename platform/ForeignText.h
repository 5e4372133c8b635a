#pragma once

#include <cstddef>
#include <string>

namespace vorn::platform {

// A copy of a text that another maker's library owns, and may not have terminated. It ends at the
// first zero byte, after `limit` bytes, or where memory cannot be read. Null gives the empty text.
std::string CopyForeignText(const char* text, size_t limit);

}  // namespace vorn::platform
