#include "cardlib/reader/TCard.h"

#include <algorithm>
#include <stdexcept>

#include "cardlib/reader/Settings.h"
#include "common/Bytes.h"
#include "common/Numbers.h"

namespace vorn::cardlib {
namespace {

std::unique_ptr<Transport> MakeTransport(ReaderType type) {
  switch (type) {
    case ReaderType::kSerial:
    case ReaderType::kSerialShortInfrared:
    case ReaderType::kSerialLongInfrared:
      return MakeSerialTransport(type == ReaderType::kSerial && IsWinMajor4());
    case ReaderType::kUsb:
      return MakeUsbTransport();
    case ReaderType::kMwic:
      return MakeMwicTransport();
    case ReaderType::kHid:
    case ReaderType::kHidWireless:
      return MakeHidTransport();
    default:
      return nullptr;
  }
}

CardResult WriteMemory(ImageView buffer, int32_t start, int32_t length) {
  CopyBytes(Slice(buffer, 0, length), MemoryImage(), start);
  return VORN_CARD_DONE;
}

}  // namespace

CardImage& MemoryImage() {
  static CardImage image{};
  return image;
}

bool SamePassword(const Password& a, const Password& b, CardKind kind) {
  const size_t size = kind == CardKind::kT5557 ? 4 : 3;
  return SameBytes(Slice(a, 0, size), Slice(b, 0, size));
}

TCard::TCard() : reader_type_(ReadReaderType()), transport_(MakeTransport(reader_type_)) {}

void TCard::Open(int32_t port, int32_t baud) {
  if (!transport_) throw std::runtime_error("Unknown reader type");
  if (port < VORN_PORT_MEMORY) throw std::runtime_error("No such port");

  if (reader_type_ == ReaderType::kMwic || port > VORN_PORT_OPENED) {
    memory_mode_ = false;
    transport_->Open(port, baud);
  } else if (port == VORN_PORT_MEMORY) {
    memory_mode_ = memory_was_used_ = true;
  } else {
    // Hosts that work in memory go on with port 0. But while a reader is open, a sale must reach
    // it.
    memory_mode_ = memory_was_used_ && !transport_->IsOpen();
  }
}

void TCard::Close(int32_t port) noexcept {
  if (!transport_) return;
  transport_->Discard();
  if (reader_type_ == ReaderType::kMwic || port > VORN_PORT_OPENED) transport_->Close();
}

CardResult TCard::ReadBytes(ImageSpan buffer, int32_t start, int32_t length, CardKind kind) {
  if (!CanMove(start, length, kind)) return VORN_CARD_FAILED;
  if (memory_mode_) {
    CopyBytes(Slice(MemoryImage(), start, length), buffer);
    return VORN_CARD_DONE;
  }
  if (kind != CardKind::kSle4442 || start == 0) {
    return transport_->Read(buffer, start, length, kind);
  }

  // The readers expect an SLE4442 read to begin one byte early.
  if (length == VORN_IMAGE_SIZE) return VORN_CARD_FAILED;
  const CardResult result = transport_->Read(buffer, start - 1, length + 1, kind);
  std::shift_left(buffer.begin(), buffer.begin() + length + 1, 1);
  return result;
}

CardResult TCard::WriteBytes(ImageView buffer, int32_t start, int32_t length, CardKind kind) {
  if (!CanMove(start, length, kind)) return VORN_CARD_FAILED;
  if (memory_mode_) return WriteMemory(buffer, start, length);
  return transport_->Write(buffer, start, length, kind);
}

CardResult TCard::WriteBytesWithPassword(ImageView buffer, int32_t start, int32_t length,
                                         const Password& password, CardKind kind,
                                         const CodeShown* shown) {
  if (!CanMove(start, length, kind)) return VORN_CARD_FAILED;
  if (memory_mode_) return WriteMemory(buffer, start, length);
  return transport_->WriteWithPassword(buffer, start, length, password, kind, shown);
}

CardResult TCard::ChangePassword(const Password& from, const Password& to, CardKind kind) {
  if (!transport_) return VORN_CARD_FAILED;
  if (memory_mode_ || SamePassword(from, to, kind)) return VORN_CARD_DONE;
  return transport_->ChangePassword(from, to, kind);
}

std::optional<Uid> TCard::ReadUid() {
  if (!transport_ || memory_mode_) return std::nullopt;
  return transport_->ReadUid();
}

bool TCard::CanMove(int32_t start, int32_t length, CardKind kind) const {
  if (!transport_ || start < 0 || !InRange(length, 0, VORN_IMAGE_SIZE)) return false;
  // The image has no sectors: an S50 operation would move nothing and call that a success.
  return !memory_mode_ || (kind != CardKind::kS50 && start <= VORN_IMAGE_SIZE - length);
}

}  // namespace vorn::cardlib
