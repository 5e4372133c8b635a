// A reader of any type with a card or a meter before it, seen through TCard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cardlib/reader/TCard.h"
#include "simulator/Machine.h"
#include "simulator/World.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/InfraredMeter.h"
#include "simulator/readers/Readers.h"
#include "simulator/readers/SerialReader.h"
#include "simulator/readers/UsbReaders.h"
#include "tests/support/Support.h"

namespace vorn::test {

using namespace std::chrono_literals;
using cardlib::CardImage;
using cardlib::Password;
using enum cardlib::CardKind;
using sim::Fault;
using Kind = cardlib::CardKind;

constexpr int kSerial = 0;
constexpr int kSerialShort = 1;
constexpr int kUsb = 3;
constexpr int kHid = 5;

// What the cards of a Desk ask for, and another password.
constexpr Password kPassword{0x11, 0x22, 0x33, 0x44};
constexpr Password kOther{0xA1, 0xB2, 0xC3, 0xD4};

// first, first + 1 and so on.
inline CardImage Counting(int first) {
  CardImage image{};
  for (uint8_t& byte : image) byte = LowByte(first++);
  return image;
}

// The same as text, for the data in an expected frame; downward for bytes that are complemented.
inline std::string Sequence(int first, int last) {
  Bytes bytes{LowByte(first)};
  while (first != last) bytes.push_back(LowByte(first += first < last ? 1 : -1));
  return Dump(bytes);
}

// Starts a fresh world. Each byte of the card or meter holds the low byte of its address; those of
// an S50 card count from 0 in each sector.
class Desk {
 public:
  Desk(int reader_type, Kind kind, int windows_major = 10) : type_(reader_type), kind_(kind) {
    sim::ResetWorld();
    SaveKeys();
    sim::Machine().windows_major_version = windows_major;
    SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=" + std::to_string(reader_type));
    sim::PlugInReader(reader_type);
    Insert();
    card = std::make_unique<cardlib::TCard>();
    card->Open(1, cardlib::kSlowBaud);
    buffer.fill(0xEE);
  }

  int32_t Read(int32_t start, int32_t length) {
    return card->ReadBytes(buffer, start, length, kind_);
  }

  // Writes 80, 81 and so on, in the way that the medium takes it.
  int32_t Write(int32_t start, int32_t length, const Password& password = kPassword) const {
    if (kind_ == kAt24c02 || IsInfrared(kind_)) {
      return card->WriteBytes(Counting(0x80), start, length, kind_);
    }
    return card->WriteBytesWithPassword(Counting(0x80), start, length, password, kind_);
  }

  int32_t Change(const Password& from = kPassword, const Password& to = kOther) const {
    return card->ChangePassword(from, to, kind_);
  }

  // What the card or meter holds from an address on, or in a sector.
  ByteSpan Held(size_t start) const {
    if (kind_ == kS50) return sim::Slot().Find<sim::S50>()->sectors.at(start).data;
    if (kind_ == kT5557) return sim::Slot().Find<sim::T5557>()->Data();
    if (IsInfrared(kind_)) return ByteSpan(sim::InfraredMeter().memory).subspan(start);
    return ByteSpan(sim::Slot().Find<sim::MemoryCard>()->memory).subspan(start);
  }

  sim::UsbSocket& Socket() const { return sim::UsbSockets().begin()->second; }

  sim::FrameReader& Firmware() const {
    if (type_ == kUsb) return sim::UsbReader();
    return sim::HidReader();
  }

  // The frames that were sent, without a HID report's id and filling; or all the serial bytes.
  std::vector<std::string> Sent() const {
    if (type_ < kUsb) {
      const Bytes& sent = sim::SerialLines().at(1).sent;
      return sent.empty() ? std::vector<std::string>{} : std::vector{Dump(sent)};
    }
    std::vector<std::string> frames;
    for (const Bytes& sent : Socket().sent) {
      frames.push_back(type_ == kUsb ? Dump(sent) : Dump(sent, 1, sent[2]));
    }
    return frames;
  }

  static int Milliseconds() { return static_cast<int>(sim::Machine().elapsed / 1ms); }

  std::unique_ptr<cardlib::TCard> card;
  CardImage buffer{};

 private:
  void Insert() const {
    const ByteView three = Slice(kPassword, 0, 3);
    if (kind_ == kAt24c02) sim::Slot().Insert<sim::At24c02>(512);
    if (kind_ == kSle4442) CopyBytes(three, sim::Slot().Insert<sim::Sle4442>().code);
    if (kind_ == kT5557) sim::Slot().Insert<sim::T5557>().Protect(Slice(kPassword, 0, 4));
    if (kind_ == kS50) sim::Slot().Insert<sim::S50>().SetKeyB(three);
    for (size_t sector = 0; sector < (kind_ == kS50 ? 16 : 1); ++sector) {
      const ByteSpan held = Held(sector);
      CopyBytes(Slice(Counting(0), 0, held.size()), held);
    }
  }

  int type_;
  Kind kind_;
};

}  // namespace vorn::test
