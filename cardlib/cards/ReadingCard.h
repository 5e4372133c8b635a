// The meter-reading cards: the marks that the office puts on them, and the count of records that
// the meters keep beside the marks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cardlib/reader/CardKeys.h"
#include "common/Fields.h"

namespace vorn::cardlib {

// Which six bytes of the setting-card signature a card carries.
enum class Window { kA = 1, kB = 2, kC = 0 };

inline Mark<6> SignatureMark(size_t at, ByteView signature) {
  Mark<6> mark(at, {0, 0, 0, 0, 0, 0});
  CopyBytes(signature, mark.bytes);
  return mark;
}

inline Mark<6> SignatureMark(size_t at, Window window, const CardKeys& keys) {
  return SignatureMark(at, Slice(keys.setting_card_signature, static_cast<size_t>(window), 6));
}

namespace e101 {
constexpr size_t kSignature = 0;
constexpr U8 kClearCount{6};  // 0 on all but the clear card.
constexpr Mark kReadyMark{32, {0x5A}};
constexpr Mark kReadingMark{142, {0xA5}};
constexpr U8 kRecordCount{143};
}  // namespace e101

namespace e102 {
constexpr size_t kReadingSignature = 2;
constexpr U8 kRecordCount{8};
}  // namespace e102

namespace e103 {
constexpr Mark kReadingMark{28, {0x55, 0xAA}};
constexpr U8 kRecordCount{30};
}  // namespace e103

// Types 311 to 313 as well.
namespace w203 {
constexpr Mark kReadingMark{60, {0x55, 0xAA}};
constexpr U8 kRecordCount{62};
}  // namespace w203

// These meters take all their orders from one block of ten bytes.
namespace o301 {
constexpr int32_t kBlockStart = 64;
constexpr int32_t kBlockSize = 10;
constexpr U8 kAreaCode{64};
constexpr U8 kCommand{65};
constexpr size_t kSignature = 66;
constexpr U8 kPointer{72};
constexpr Mark kBlockEnd{73, {0x18}};

constexpr int32_t kReadingCommand = 0x00;
constexpr int32_t kFirstRecordPointer = 0x40;
constexpr int32_t kPointerStep = 4;
}  // namespace o301

}  // namespace vorn::cardlib
