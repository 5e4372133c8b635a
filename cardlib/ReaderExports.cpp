// The exports that need no knowledge of card formats.
#include <chrono>

#include "cardlib/Library.h"
#include "cardlib/cards/ReaderSession.h"
#include "platform/Clock.h"

using namespace vorn;
using namespace vorn::cardlib;

namespace {

ImageView RequiredImage(const uint8_t* bytes) {
  return ImageView(&Required(bytes), VORN_IMAGE_SIZE);
}

Password RequiredCode(const uint8_t* bytes) {
  const ImageView code = RequiredImage(bytes);
  return {code[0], code[1], code[2]};
}

template <class Work>
CardResult WithOwnReader(int32_t port, Work work) {
  TCard reader;
  const ReaderSession session(reader, port, kFastBaud);
  return work(reader);
}

// A reader that does not tell whether the card took the old code would let a change that the card
// ignored pass for done. The card shows it instead, by its last byte written as it is under the old
// code: no card that this library writes uses it.
CardResult ShowOldCode(TCard& reader, const Password& from) {
  constexpr int32_t kLastByte = VORN_CARD_SIZE - 1;
  CardImage last{};
  const CardResult read = reader.ReadBytes(last, kLastByte, 1, CardKind::kSle4442);
  if (read != VORN_CARD_DONE) return read;
  return reader.WriteBytesWithPassword(last, kLastByte, 1, from, CardKind::kSle4442);
}

}  // namespace

int32_t __stdcall OpenComm(int32_t port) {
  return Export([&] {
    TCard& reader = GlobalUserCard().Card;
    Require(port >= VORN_PORT_MEMORY, VORN_ERROR);
    if (reader.reader_type() != ReaderType::kMwic) reader.Open(port, kSlowBaud);
  });
}

int32_t __stdcall CloseComm() {
  return Export([] {
    constexpr int32_t kAnyRealPort = 1;
    platform::Sleep(std::chrono::milliseconds(40));
    GlobalUserCard().Card.Close(kAnyRealPort);
  });
}

int32_t __stdcall GetCardData(const uint8_t* image) {
  return Export([&] { CopyBytes(RequiredImage(image).first(VORN_CARD_SIZE), MemoryImage()); });
}

int32_t __stdcall ReadCard(int32_t port, int32_t kind, int32_t start, int32_t length,
                           uint8_t* buffer) {
  return Export([&] {
    const ImageSpan image(&Required(buffer), VORN_IMAGE_SIZE);
    return WithOwnReader(port, [&](TCard& reader) {
      return reader.ReadBytes(image, start, length, CardKind{kind});
    });
  });
}

int32_t __stdcall WriteCard(int32_t port, int32_t kind, int32_t start, int32_t length,
                            const uint8_t* buffer, const uint8_t* psc) {
  return Export([&] {
    const ImageView image = RequiredImage(buffer);
    const Password code = kind == VORN_SLE4442 ? RequiredCode(psc) : Password{};
    return WithOwnReader(port, [&](TCard& reader) {
      if (kind != VORN_SLE4442) return reader.WriteBytes(image, start, length, CardKind{kind});
      return reader.WriteBytesWithPassword(image, start, length, code, CardKind::kSle4442);
    });
  });
}

int32_t __stdcall ChangePsw(int32_t port, const uint8_t* old_psc, const uint8_t* new_psc) {
  return Export([&] {
    const Password from = RequiredCode(old_psc);
    const Password to = RequiredCode(new_psc);
    return WithOwnReader(port, [&](TCard& reader) {
      if (!reader.ReportsRefusedCode() && !reader.memory_mode() &&
          !SamePassword(from, to, CardKind::kSle4442)) {
        const CardResult shown = ShowOldCode(reader, from);
        if (shown != VORN_CARD_DONE) return shown;
      }
      return reader.ChangePassword(from, to, CardKind::kSle4442);
    });
  });
}
