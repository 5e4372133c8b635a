// Reader types 3, 5 and 6: one set of commands, over the USB or the HID link.
#include <utility>

#include "cardlib/reader/CardCommands.h"
#include "cardlib/reader/Passwords.h"
#include "cardlib/reader/Transport.h"
#include "cardlib/reader/Usb_Card_S50.h"
#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

// The reader needs this before a read, and before a write with a password.
void Settle() { platform::Sleep(100ms); }

bool IsBlank(const Password& password) { return AllBytesAre(Slice(password, 0, 4), 0); }

// The bytes of an SLE4442 range, read from one byte early as TCard reads them.
Bytes ReadSle4442(ReaderLink& link, size_t start, size_t length) {
  const size_t early = start > 0 ? 1 : 0;
  Expect(length + early <= VORN_IMAGE_SIZE);
  Settle();
  CardImage read{};
  ReadMemory(link, Target::kSle4442, read, start - early, length + early);
  return {read.begin() + early, read.begin() + early + length};
}

// The byte by which the card shows that it took the code: one that the write changes, or else one
// that it is made to change first. A byte that the chip maker protected would show nothing. A byte
// that the code is derived from, changed alone, would leave a pulled card with a header that gives
// another code, and is the last choice after those.
size_t ShowingByte(ByteView held, ByteView data, size_t start) {
  const auto rank = [&](size_t i) {
    const size_t address = start + i;
    return (sle4442::IsChipMakers(address) ? 4 : 0) + (held[i] == data[i] ? 2 : 0) +
           (sle4442::CarriesCode(address) ? 1 : 0);
  };
  size_t best = 0;
  for (size_t i = 1; i < data.size(); ++i) {
    if (rank(i) < rank(best)) best = i;
  }
  return best;
}

// These readers do not tell whether the card took the code, and a card that did not ignores the
// write without a word, so a write of bytes that it already holds would pass for one that arrived.
// One byte of the range is therefore written first with a value that the card does not hold, and
// read back: unchanged, the card refused the code.
void WriteUnderCode(ReaderLink& link, ByteView data, size_t start) {
  const Bytes held = ReadSle4442(link, start, data.size());
  const size_t at = ShowingByte(held, data, start);
  const uint8_t shown = held[at] != data[at] ? data[at] : LowByte(~data[at]);
  try {
    WriteMemory(link, Target::kSle4442, Bytes{shown}, start + at);
  } catch (...) {
    // What the card holds tells, whatever became of the reply.
    link.DropLateReply();
  }
  const uint8_t now = ReadSle4442(link, start + at, 1).front();
  Require(now != held[at], VORN_CARD_WRONG_REPLY);
  Expect(now == shown);
  WriteMemory(link, Target::kSle4442, data, start);
}

class UsbTransport final : public Transport {
 public:
  using Opener = std::unique_ptr<ReaderLink> (*)();

  explicit UsbTransport(Opener open) : open_(open) {}

  // The reader is found by its identifiers.
  void Open(int32_t /*port*/, int32_t /*baud*/) override {
    Close();
    link_ = open_();
  }

  void Close() noexcept override { link_.reset(); }
  bool IsOpen() const override { return link_ != nullptr; }
  // The card shows a refused code instead, in WriteUnderCode.
  bool ReportsRefusedCode() const override { return false; }

  CardResult Read(ImageSpan buffer, int32_t start, int32_t length, CardKind kind) override {
    Settle();
    if (kind == CardKind::kS50) return ReadSector(buffer, start, CardKeys::Load());
    if (IsInfrared(kind)) {
      return Try([&, keys = CardKeys::Load()](ReaderLink& link) {
        link.InfraRead(buffer, start, length, keys);
      });
    }
    return Try([&](ReaderLink& link) {
      if (kind == CardKind::kT5557) return ReadT5557(link, buffer);
      Expect(kind == CardKind::kAt24c02 || kind == CardKind::kSle4442);
      const Target card = kind == CardKind::kAt24c02 ? Target::kAt24c02 : Target::kSle4442;
      ReadMemory(link, card, buffer, start, length);
    });
  }

  CardResult Write(ImageView buffer, int32_t start, int32_t length, CardKind kind) override {
    if (IsInfrared(kind)) {
      return Try([&, keys = CardKeys::Load()](ReaderLink& link) {
        link.InfraWrite(buffer, start, length, keys);
      });
    }
    if (kind != CardKind::kAt24c02) return VORN_CARD_FAILED;
    return Try(WriteMemory, Target::kAt24c02, Slice(buffer, 0, length), start);
  }

  CardResult WriteWithPassword(ImageView buffer, int32_t start, int32_t length,
                               const Password& password, CardKind kind) override {
    Settle();
    if (kind == CardKind::kT5557) return Try(WriteT5557, buffer, password);
    if (kind == CardKind::kS50) {
      if (!std::in_range<uint8_t>(start)) return VORN_CARD_FAILED;
      if (Try(S50LoadKey, S50Key{password, password}) != VORN_CARD_DONE) return VORN_CARD_REFUSED;
      return Try(S50WriteBlock, LowByte(start), buffer);
    }
    if (!IsMemoryRange(start, length)) return VORN_CARD_FAILED;
    // No byte could show whether the card takes the code.
    if (length == 0) return VORN_CARD_WRONG_REPLY;
    if (Try(PresentCode, password) != VORN_CARD_DONE) return VORN_CARD_REFUSED;
    return Try(WriteUnderCode, Slice(buffer, 0, length), start);
  }

  CardResult ChangePassword(const Password& from, const Password& to, CardKind kind) override {
    if (kind == CardKind::kS50) return ChangeSectorKeys(from, to, CardKeys::Load());
    if (kind == CardKind::kT5557) return AsChange(ChangeTagPassword(from, to));
    if (Try(PresentCode, from) != VORN_CARD_DONE) return VORN_CARD_REFUSED;
    return AsChange(Try(ChangeCode, to));
  }

  // A wrong UID would scramble a sector, or give every sector a key A that no meter derives, and
  // the reader's check byte on this reply cannot be relied on. So the UID counts when two reads
  // agree.
  std::optional<Uid> ReadUid() override {
    std::optional<Uid> first;
    std::optional<Uid> second;
    Try([&](ReaderLink& link) {
      first = S50GetUid(link);
      second = S50GetUid(link);
    });
    if (first != second) return std::nullopt;
    return first;
  }

 private:
  // Runs commands on the open reader. Every error in them is a failed transfer, so the keys are
  // loaded before.
  template <class Commands, class... Arguments>
  CardResult Try(Commands commands, const Arguments&... arguments) const {
    // A share of its own, since the host could close the reader from one of its messages.
    const std::shared_ptr<ReaderLink> link = link_;
    if (!link) return VORN_CARD_FAILED;
    return Guarded(VORN_CARD_FAILED, [&] {
      link->DropLateReply();
      commands(*link, arguments...);
      return VORN_CARD_DONE;
    });
  }

  static CardResult AsChange(CardResult result) {
    return result == VORN_CARD_DONE ? VORN_CARD_DONE : VORN_CARD_NOT_CHANGED;
  }

  // Key A follows from the UID, so any card of ours can be read.
  CardResult ReadSector(ImageSpan buffer, int32_t start, const CardKeys& keys) const {
    return Try([&](ReaderLink& link) {
      const uint8_t sector = OneByte(start);
      S50LoadKey(link, {.a = DeriveS50Key(S50GetUid(link), keys), .b = {}});
      S50ReadBlock(link, sector, buffer);
    });
  }

  CardResult ChangeSectorKeys(const Password& from, const Password& to, const CardKeys& keys) {
    const std::optional<Uid> uid = ReadUid();
    if (!uid) return VORN_CARD_REFUSED;
    const Password key_a = DeriveS50Key(*uid, keys);
    return AsChange(Try(S50WriteKey, S50Key{key_a, to}, S50Key{key_a, from}));
  }

  // A password of zeros stands for a card that asks for none.
  CardResult ChangeTagPassword(const Password& from, const Password& to) const {
    return Try([&](ReaderLink& link) {
      Settle();
      ChangeT5557Password(link, from, to);
      if (IsBlank(from)) {
        Settle();
        ProtectT5557(link);
      }
      if (IsBlank(to)) {
        Settle();
        UnprotectT5557(link, to);
      }
    });
  }

  Opener open_;
  std::shared_ptr<ReaderLink> link_;
};

}  // namespace

std::unique_ptr<Transport> MakeUsbTransport() {
  return std::make_unique<UsbTransport>(OpenUsbReader);
}

std::unique_ptr<Transport> MakeHidTransport() {
  return std::make_unique<UsbTransport>(OpenHidReader);
}

}  // namespace vorn::cardlib
