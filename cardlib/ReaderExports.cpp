// The exports that need no knowledge of card formats.
#include <chrono>
#include <optional>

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

constexpr int32_t kLastByte = VORN_CARD_SIZE - 1;

// Whether the card takes `value` in its last byte, which holds `held`, under `code`. Nothing when
// it does not tell: a refused code shows only in a card that kept its byte, and a failed write may
// not have reached it.
std::optional<bool> TakesLastByte(TCard& reader, const Password& code, uint8_t held,
                                  uint8_t value) {
  CardImage bytes{value};
  const CodeShown shown{.address = kLastByte, .held = held, .changed = true};
  const CardResult written =
      reader.WriteBytesWithPassword(bytes, kLastByte, 1, code, CardKind::kSle4442, &shown);
  CardImage now{};
  if (reader.ReadBytes(now, kLastByte, 1, CardKind::kSle4442) != VORN_CARD_DONE) return {};
  if (now[0] == value) return true;
  if (now[0] == held && written != VORN_CARD_FAILED) return false;
  return {};
}

// A reader that does not tell whether the card took a code. The card shows it by its last byte,
// which no card that this library writes uses: it takes the complement under the old code, and its
// own value again under the new one. A card that kept the old code takes it back under that.
CardResult ChangeShown(TCard& reader, const Password& from, const Password& to) {
  CardImage last{};
  if (reader.ReadBytes(last, kLastByte, 1, CardKind::kSle4442) != VORN_CARD_DONE) {
    return VORN_CARD_FAILED;
  }
  const uint8_t value = last[0];
  const auto complement = static_cast<uint8_t>(~value);
  const std::optional<bool> took_old = TakesLastByte(reader, from, value, complement);
  if (!took_old) return VORN_CARD_FAILED;
  if (!*took_old) return VORN_CARD_REFUSED;

  // A change whose answer went astray may have reached the card all the same.
  const bool sent = reader.ChangePassword(from, to, CardKind::kSle4442) != VORN_CARD_FAILED;
  const std::optional<bool> took_new =
      sent ? TakesLastByte(reader, to, complement, value) : std::optional(false);
  if (!took_new) return VORN_CARD_FAILED;
  if (*took_new) return VORN_CARD_DONE;
  const bool back = TakesLastByte(reader, from, complement, value) == true;
  if (!back) return VORN_CARD_FAILED;
  return sent ? VORN_CARD_NOT_CHANGED : VORN_CARD_FAILED;
}

// A reader that tells a refused code: a write of no byte under the new code shows whether the card
// took it. It presents a wrong code only where the change failed, which the next write would.
CardResult ChangeTold(TCard& reader, const Password& from, const Password& to) {
  const CardResult changed = reader.ChangePassword(from, to, CardKind::kSle4442);
  if (changed == VORN_CARD_REFUSED) return changed;
  const CardResult shown = reader.WriteBytesWithPassword(CardImage{}, 0, 0, to, CardKind::kSle4442);
  return shown == VORN_CARD_DONE ? VORN_CARD_DONE : VORN_CARD_NOT_CHANGED;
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
      // Nothing to change, or no card to show it.
      if (reader.memory_mode() || SamePassword(from, to, CardKind::kSle4442)) {
        return reader.ChangePassword(from, to, CardKind::kSle4442);
      }
      if (reader.ReportsRefusedCode()) return ChangeTold(reader, from, to);
      return ChangeShown(reader, from, to);
    });
  });
}
