// From a card in the reader to its header, and to the reader of a record's meter type.
#include <algorithm>
#include <vector>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/TUserCard.h"
#include "cardlib/cards/makers/Makers.h"
#include "cardlib/reader/Settings.h"
#include "common/Text.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;

constexpr int32_t kShortImageSize = 47;

// As the formats' types write them.
const std::vector<Mark<2>>& FormatMarks() {
  static const std::vector<Mark<2>> kMarks = Sle4442FormatMarks();
  return kMarks;
}

bool HasSle4442FormatMark(ByteView image) {
  return std::ranges::any_of(FormatMarks(), [image](const auto& mark) { return mark.IsOn(image); });
}

// As detection tells an SLE4442 user card.
bool IsIssued(ByteView image) {
  return sle4442::kUserCardMarker.IsOn(image) || HasSle4442FormatMark(image);
}

// No card answers, so the reader can only be facing a meter.
CardKind MeterMedium(ReaderType reader, ReadMode mode) {
  Require(reader != ReaderType::kSerial, VORN_TRANSFER_FAILED);
  if (reader == ReaderType::kSerialShortInfrared) return kInfraredShort;
  if (reader != ReaderType::kHidWireless) return kInfraredLong;

  if (mode == ReadMode::kAsk) mode = SelectReadMode();
  Require(mode == ReadMode::kInfrared || mode == ReadMode::kWireless, VORN_TRANSFER_FAILED);
  return mode == ReadMode::kInfrared ? kInfraredLong : kWireless;
}

CardKind HeaderMedium(int32_t meter_type) {
  const MeterType& type = FindMeterType(meter_type);
  const auto medium = type.medium ? type.medium : type.header_medium;
  if (!medium) throw Refusal(VORN_HEADER_TYPE_UNKNOWN);
  return *medium;
}

CardHeader ReadAt24c02Header(TUserCard& card, int32_t port, int32_t meter_type) {
  if (FindMeterType(meter_type).header == HeaderLayout::kThirdFamily) {
    return at24c02::kThirdHeader.Get(card.ReadInPlace(port, 64, 8, kAt24c02));
  }
  return at24c02::kHeader.Get(card.Read(port, 0, 20, kAt24c02));
}

CardHeader DecodeSle4442Header(ByteView image) {
  Require(!sle4442::kOperatorMarker.IsOn(image), VORN_IS_AN_OPERATOR_CARD);
  return sle4442::kHeader.Get(image);
}

OldCard DecodeInfraredLetterLayout(ByteView image) {
  infrared::RequireLetterLayout(image);
  return {infrared::kHeader.Get(image), infrared::kPendingAreaCodeHigh.Get(image) << 8 |
                                            infrared::kPendingAreaCodeLow.Get(image)};
}

CardHeader ReadInfraredHeader(TUserCard& card, int32_t port, CardKind medium) {
  const int32_t length = medium == kInfraredShort ? kShortImageSize : VORN_CARD_SIZE;
  const ByteView image = card.ReadIntoImage(port, length, medium);
  if (infrared::kCheckedHeaderCheck.Holds(image) && infrared::kCheckedMark.IsOn(image)) {
    return infrared::kCheckedHeader.Get(image);
  }
  return DecodeInfraredLetterLayout(image).header;
}

CardHeader ReadS50Header(TUserCard& card, int32_t port) {
  if (const auto header = ReadQbHeader()) return *header;
  return s50::DecodeHeader(card.ReadIntoImage(port, 0, kS50));
}

CardHeader ReadHeader(TUserCard& card, int32_t port, CardKind medium, int32_t meter_type) {
  switch (medium) {
    case kAt24c02:
      return ReadAt24c02Header(card, port, meter_type);
    case kSle4442:
      return DecodeSle4442Header(card.ReadInPlace(port, 6, 10, kSle4442));
    case kInfraredShort:
    case kInfraredLong:
      return ReadInfraredHeader(card, port, medium);
    case kT5557:
      return t5557::DecodeHeader(card.ReadIntoImage(port, t5557::kCardSize, kT5557),
                                 FindMeterType(meter_type).header);
    case kS50:
      return ReadS50Header(card, port);
    case kWireless:
      if (const auto header = ReadWirelessStepHeader()) return *header;
      return ReadWirelessHeader();
  }
  throw Refusal(VORN_TRANSFER_FAILED);
}

// Asks those of the other makers' readers that the settings switch on, one character each.
bool IdentifyOtherMakersCard(int32_t port, TPubData& pub) {
  const std::string switches = LoadSettings().ReadText("三方设置", "三方厂家", "000000");
  const auto on = [&](size_t at) { return Substring(switches, at, 1) == "1"; };
  const auto their_port = [port] { return port != VORN_PORT_OPENED ? port : ReadReaderPort(); };
  return (on(0) && ReadReaderType() == ReaderType::kMwic && IdentifyYhCard(their_port(), pub)) ||
         (on(1) && IdentifyProjectCard(their_port(), pub)) ||
         (on(2) && IdentifyHyCard(their_port(), pub)) || (on(3) && IdentifyJdCard(pub));
}

bool Allows(ReadMode mode, CardKind medium) {
  if (IsInfrared(medium)) return mode == ReadMode::kAsk || mode == ReadMode::kInfrared;
  return medium != kWireless || mode == ReadMode::kAsk || mode == ReadMode::kWireless;
}

template <class Record>
void Dispatch(TUserCard& card, int32_t port, Record& rec, int32_t no_reader) {
  const auto read = FindMeterType(rec.MeterType).template FormatFor<Record>().read;
  if (read == nullptr) throw Refusal(no_reader);
  read(card, port, rec);
}

}  // namespace

bool sle4442::ReadAlike(ByteView one, ByteView other) {
  const auto same = [&](const auto& mark) { return mark.IsOn(one) == mark.IsOn(other); };
  return IsIssued(one) == IsIssued(other) && same(kOperatorMarker) &&
         std::ranges::all_of(FormatMarks(), same);
}

// The order of the probes matters: an SLE4442 gives no acknowledgement, so a reader may answer that
// read for any card.
CardKind TUserCard::DetectCardKind(int32_t port, ReadMode mode) {
  ReaderSession session(Card, port, kSlowBaud);
  CardImage probe{};
  const auto answers = [&](int32_t start, int32_t length, CardKind kind) {
    return Card.ReadBytes(probe, start, length, kind) == VORN_CARD_DONE;
  };

  if (!answers(6, 2, kSle4442)) {
    if (answers(0, 4, kT5557)) return kT5557;
    if (answers(0, 0, kS50)) return kS50;
    return MeterMedium(Card.reader_type(), mode);
  }
  const bool issued = SameBytes(Slice(probe, 0, 2), sle4442::kUserCardMarker.bytes);
  // The card in memory would answer as any kind.
  if (!Card.memory_mode()) {
    if (answers(0, 0, kS50)) return kS50;
    if (answers(0, 4, kT5557)) return kT5557;
  }
  if (issued || (answers(0, 32, kSle4442) && HasSle4442FormatMark(probe))) return kSle4442;
  Require(at24c02::kUserCardMark.IsOn(session.ReadInPlace(31, 2, kAt24c02)),
          VORN_CARD_NOT_RECOGNISED);
  return kAt24c02;
}

void TUserCard::ReadPubData(int32_t port, TPubData& pub) {
  if (IdentifyOtherMakersCard(port, pub)) return;
  Require(pub.AreaCode > 0, VORN_BAD_AREA_CODE);
  const ReadMode mode{LoadSettings().ReadInteger("系统参数", "读卡模式", 0)};
  const CardKind medium =
      pub.MeterType == 0 ? DetectCardKind(port, mode) : HeaderMedium(pub.MeterType);
  Require(Allows(mode, medium), VORN_TRANSFER_FAILED);
  TakeHeader(ReadHeader(*this, port, medium, pub.MeterType), pub);
}

OldCard TUserCard::ReadOldCard(int32_t port, ReadMode mode) {
  const CardKind medium = DetectCardKind(port, mode);
  if (medium == kAt24c02) {
    const CardImage image = Read(port, 0, 64, medium);
    return {at24c02::kHeader.Get(image), at24c02::kPendingAreaCode.Get(image)};
  }
  if (medium == kSle4442) {
    const CardImage image = Read(port, 0, 32, medium);
    return {DecodeSle4442Header(image), sle4442::kPendingAreaCode.Get(image)};
  }
  if (IsInfrared(medium)) {
    const int32_t length = medium == kInfraredShort ? kShortImageSize : 224;
    const ByteView image = ReadIntoImage(port, length, medium);
    if (infrared::kCheckedHeaderCheck.Holds(image)) return {infrared::kCheckedHeader.Get(image)};
    return DecodeInfraredLetterLayout(image);
  }
  return {ReadHeader(*this, port, medium, 0)};
}

void TUserCard::ReadEData(int32_t port, TEData& rec) {
  Require(rec.MeterType > 0, VORN_E_METER_TYPE_NOT_SET);
  Require(rec.CardType > 0 && rec.UserNo > 0, VORN_E_USER_NOT_SET);
  Require(!FindMeterType(rec.MeterType).needs_trade_times || rec.TradeTimes > 0,
          VORN_BAD_TRADE_TIMES);
  Require(rec.AreaCode > 0, VORN_BAD_AREA_CODE);

  const Scale scale = FindMeterType(rec.MeterType).scale;
  if (scale == Scale::kNoneAsOne) rec.Multiply = 1;
  Require(scale != Scale::kMultiply || rec.Multiply > 0, VORN_BAD_MULTIPLY);
  Dispatch(*this, port, rec, VORN_E_NO_READER);
}

void TUserCard::ReadWData(int32_t port, TWData& rec) {
  Require(rec.MeterType > 0, VORN_WRONG_FAMILY);
  Require(rec.CardType > 0 && rec.UserNo > 0, VORN_USER_NOT_SET);
  RequireInRange(rec.Slot, 1, 4, VORN_BAD_SLOT);
  Require(rec.AreaCode > 0, VORN_BAD_AREA_CODE);
  Require(!FindMeterType(rec.MeterType).retired, VORN_TYPE_NOT_SUPPORTED);
  Dispatch(*this, port, rec, VORN_WRONG_FAMILY);
}

void TUserCard::ReadOData(int32_t port, TOData& rec) {
  Require(rec.MeterType > 0, VORN_WRONG_FAMILY);
  Require(rec.CardType > 0 && rec.UserNo > 0, VORN_USER_NOT_SET);
  Require(rec.AreaCode != 0, VORN_BAD_AREA_CODE);
  RequireInRange(rec.Slot, 1, 6, VORN_BAD_SLOT);
  Dispatch(*this, port, rec, VORN_WRONG_FAMILY);
}

}  // namespace vorn::cardlib
