// UTF-8 to and from the wide texts of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace vorn::platform {

std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);

}  // namespace vorn::platform
