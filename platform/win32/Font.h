#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace vorn::platform {

using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, decltype(&DeleteObject)>;

inline Font BoldChineseFont(const wchar_t* face, int pixels) {
  return {
      CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face),
      &DeleteObject};
}

}  // namespace vorn::platform
