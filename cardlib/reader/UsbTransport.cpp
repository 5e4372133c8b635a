// Reader types 3, 5 and 6: one set of commands, over the USB or the HID link.
#include <optional>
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

uint8_t ReadSle4442Byte(ReaderLink& link, size_t address) {
  return ReadSle4442(link, address, 1).front();
}

// Writes the range. A write that changes no byte first gives the showing byte its complement, and
// reads it back; one that changes a byte shows a refused code in the caller's read-back, or where
// the reader with a driver says that the card did not take a chunk.
void WriteShown(ReaderLink& link, ByteView data, size_t start, const CodeShown& shown) {
  if (!shown.changed) {
    const uint8_t complement = LowByte(~shown.held);
    try {
      WriteMemory(link, Target::kSle4442, Bytes{complement}, shown.address);
    } catch (...) {
      // What the card holds tells, whatever became of the reply.
      link.DropLateReply();
    }
    const uint8_t now = ReadSle4442Byte(link, shown.address);
    Require(now != shown.held, VORN_CARD_WRONG_REPLY);
    Expect(now == complement);
  }
  WriteMemory(link, Target::kSle4442, data, start);
}

// The byte by which the card shows that it took the code: the first that the write changes, or
// else one that is made to change first. A byte that the chip maker protected would show nothing. A
// byte that the code is derived from, changed alone, would leave a pulled card with a header that
// gives another code, and is the last choice. Nothing when the range has only the chip maker's.
std::optional<CodeShown> ShowingByte(ByteView held, ByteView data, size_t start) {
  std::optional<CodeShown> best;
  const auto rank = [&](size_t i) {
    return (held[i] == data[i] ? 2 : 0) + (sle4442::CarriesCode(start + i) ? 1 : 0);
  };
  for (size_t i = 0; i < data.size(); ++i) {
    if (sle4442::IsChipMakers(start + i)) continue;
    if (!best || rank(i) < rank(best->address - start)) {
      best = CodeShown{.address = start + i, .held = held[i], .changed = held[i] != data[i]};
    }
  }
  return best;
}

// A raw write, of which nothing is known: the card is read before, and the showing byte after.
// Every byte of the range is the caller's, so a write made again puts a cut one right.
void WriteUnderCode(ReaderLink& link, ByteView data, size_t start) {
  const Bytes held = ReadSle4442(link, start, data.size());
  const std::optional<CodeShown> shown = ShowingByte(held, data, start);
  // Only the chip maker's bytes, which may be protected: nothing shows whether the card took it.
  if (!shown) return WriteMemory(link, Target::kSle4442, data, start);
  WriteShown(link, data, start, *shown);
  const uint8_t now = ReadSle4442Byte(link, shown->address);
  Require(shown->changed || now == shown->held, VORN_CARD_FAILED);
  Require(now != shown->held || !shown->changed, VORN_CARD_WRONG_REPLY);
  Expect(now == data[shown->address - start]);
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
  // The card shows a refused code instead, in WriteShown.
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
                               const Password& password, CardKind kind,
                               const CodeShown* shown) override {
    Settle();
    if (kind == CardKind::kT5557) return Try(WriteT5557, buffer, password);
    if (kind == CardKind::kS50) {
      if (!std::in_range<uint8_t>(start)) return VORN_CARD_FAILED;
      if (Try(S50LoadKey, S50Key{password, password}) != VORN_CARD_DONE) return VORN_CARD_REFUSED;
      return Try(S50WriteBlock, LowByte(start), buffer);
    }
    if (!IsMemoryRange(start, length)) return VORN_CARD_FAILED;
    // Nothing to write, and nothing that could show whether the card takes the code: presented,
    // a wrong one would cost a try that the answer could not tell.
    if (length == 0) return VORN_CARD_DONE;
    // The card answers nothing to the code, so a failed exchange here is no refusal.
    if (Try(PresentCode, password) != VORN_CARD_DONE) return VORN_CARD_FAILED;
    const ByteView data = Slice(buffer, 0, length);
    if (shown != nullptr) return Try(WriteShown, data, start, *shown);
    return Try(WriteUnderCode, data, start);
  }

  CardResult ChangePassword(const Password& from, const Password& to, CardKind kind) override {
    if (kind == CardKind::kS50) return ChangeSectorKeys(from, to, CardKeys::Load());
    if (kind == CardKind::kT5557) return AsChange(ChangeTagPassword(from, to));
    if (Try(PresentCode, from) != VORN_CARD_DONE) return VORN_CARD_FAILED;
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
