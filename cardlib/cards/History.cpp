// The records that meters leave on a meter-reading card, one for each visit.
#include <optional>

#include "cardlib/cards/ReadingCard.h"
#include "cardlib/cards/TUserCard.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;

// The records of one card, and how to decode one.
template <class Record>
struct History {
  int32_t count;
  int32_t first;
  int32_t record_size;
  int32_t card_size;
  void (*decode)(ByteView record, Record& rec);

  void Read(TUserCard& card, int32_t port, int32_t index, Record& rec) const {
    Require(index <= count, VORN_INDEX_ABOVE_COUNT);
    const int32_t start = first + (index - 1) * record_size;
    Require(start + record_size <= card_size, VORN_INDEX_BEYOND_CARD);
    const CardImage record = card.Read(port, start, record_size, kAt24c02);
    decode(Slice(record, 0, record_size), rec);
  }
};

// How the longer records begin.
constexpr HeaderFields<Le16, Le40> kOwner{{0}, {2}, {3}};
constexpr DateTriple kReadingDate{8};

void SetTotals(TEData& rec, int32_t bought, int32_t used) {
  rec.TotalDosage = bought;
  rec.UsedQty = InUnits(used);
  rec.Surplus = InUnits(bought - used);
}

void ReadE16RecordA(ByteView record, TEData& rec) {
  TakeHeader(HeaderFields<U8, Le24>{{0}, {9}, {1}}.Get(record), rec);
  rec.StatusBits = U8{4}.Get(record);
  rec.TradeTimes = U8{5}.Get(record);
  rec.TotalDosage = Le24{6}.Get(record);
  rec.Surplus = InUnits(Le16{10}.Get(record));
}

void ReadE16RecordB(ByteView record, TEData& rec) {
  rec.CardType = U8{0}.Get(record);
  rec.UserNo = Le40{1}.Get(record);
  rec.StatusBits = U8{6}.Get(record);
  rec.TradeTimes = U8{7}.Get(record);  // Shares its byte with the total.
  SetTotals(rec, Le24{7}.Get(record), Le24{10}.Get(record));
}

void ReadE16RecordC(ByteView record, TEData& rec) {
  constexpr int32_t kModeBits = 0xC0;  // Of the alarm level's low byte.
  TakeHeader(kOwner.Get(record), rec);
  rec.StatusBits = U8{8}.Get(record);
  rec.ModeBits = U8{9}.Get(record) & kModeBits;
  rec.AlertLevel1 = Le16{9}.Get(record) & ~kModeBits;
  rec.AlertLevel2 = Le16{11}.Get(record);
  rec.CurrentLoad = Le16{13}.Get(record);
  SetTotals(rec, Le24{16}.Get(record), Le24{19}.Get(record));
  rec.ReturnWord1 = Le16{24}.Get(record);
  rec.ReturnByte1 = U8{26}.Get(record);
  rec.ReturnByte2 = U8{27}.Get(record);
}

void ReadW16Record(ByteView record, TWData& rec) {
  const auto units_first = [record](size_t at) {
    return Nibble{Lo(at)}.Get(record) * 10 + Nibble{Hi(at)}.Get(record);
  };
  Require(CheckNibble{8, 12}.Holds(record), VORN_RECORD_CHECK_WRONG);
  Require(kReadingDate.Get(record) != 0, VORN_NO_READING_DATE);
  TakeHeader(kOwner.Get(record), rec);
  rec.ReadingDate = kReadingDate.Get(record);
  rec.StatusBits = U8{13}.Get(record);
  rec.AlertLevel1 = units_first(14);
  rec.AlertLevel2 = units_first(15);
  rec.Amount = rec.TotalDosage = InUnits(Digits{Hi(16), 7}.Get(record), 10);
  rec.UsedQty = InUnits(Digits{Lo(19), 7}.Get(record), 10);
  rec.Slot = Nibble{Lo(22)}.Get(record) + 1;  // Shares its nibble with the tenths used.
  rec.Surplus = rec.TotalDosage - rec.UsedQty;
}

// Four bytes a period, from `at` to the end of the record.
void ReadPeriods(ByteView record, size_t at, TOData& rec) {
  for (float& period : rec.PeriodQty) {
    period = at < record.size() ? InUnits(Digits{Hi(at), 6}.Get(record), 10) : kNoPeriodQty;
    at += 4;
  }
}

void TakeOwnerOfSameArea(const CardHeader& owner, TOData& rec) {
  Require(owner.AreaCode == rec.AreaCode, VORN_OTHER_AREA);
  TakeHeader(owner, rec);
}

void ReadO16RecordA(ByteView record, TOData& rec) {
  TakeOwnerOfSameArea(HeaderFields<U8, Le24>{{0}, {1}, {2}}.Get(record), rec);
  rec.Slot = Nibble{Lo(5)}.Get(record) + 1;
  rec.ReadingDate = kReadingDate.Get(record);
  rec.Reading = InUnits(Digits{Hi(12), 6}.Get(record), 10);
  rec.Status = Nibble{Hi(15)}.Get(record);
  ReadPeriods(record, 32, rec);
}

void ReadO16RecordB(ByteView record, TOData& rec) {
  TakeOwnerOfSameArea(kOwner.Get(record), rec);
  rec.ReadingDate = kReadingDate.Get(record);
  rec.Status = Nibble{Hi(13)}.Get(record);
  rec.Slot = Nibble{Lo(13)}.Get(record) + 1;
  rec.Reading = InUnits(Digits{Hi(16), 7}.Get(record), 10);
  ReadPeriods(record, 24, rec);
}

enum class Purpose { kCounting, kReading };

History<TEData> FindE16(TUserCard& card, int32_t port, Purpose purpose) {
  const CardKeys keys = CardKeys::Load();
  const CardImage head = card.Read(port, 0, purpose == Purpose::kCounting ? 33 : 32, kAt24c02);
  if (e103::kReadingMark.IsOn(head)) {
    return {e103::kRecordCount.Get(head), 0, 32, VORN_CARD_SIZE, ReadE16RecordC};
  }
  if (SignatureMark(e101::kSignature, Window::kA, keys).IsOn(head) &&
      e101::kClearCount.Get(head) == 0) {
    const bool ready = head[e101::kReadyMark.at] >= e101::kReadyMark.bytes[0];
    Require(ready || purpose == Purpose::kReading, VORN_NOT_A_READING_CARD);
    const CardImage tally = card.ReadInPlace(port, e101::kReadingMark.at, 2, kAt24c02);
    Require(e101::kReadingMark.IsOn(tally), VORN_NOT_A_READING_CARD);
    return {e101::kRecordCount.Get(tally), 128, 16, VORN_CARD_SIZE, ReadE16RecordA};
  }
  Require(SignatureMark(e102::kReadingSignature, Window::kA, keys).IsOn(head),
          VORN_NOT_A_READING_CARD);
  return {e102::kRecordCount.Get(head), 128, 16, VORN_CARD_SIZE, ReadE16RecordB};
}

// A card without the mark is no error: it has no history.
std::optional<History<TWData>> FindW16(TUserCard& card, int32_t port) {
  const CardImage head = card.ReadInPlace(port, 48, 16, kAt24c02);
  if (!w203::kReadingMark.IsOn(head)) return std::nullopt;
  return {{w203::kRecordCount.Get(head), 0, 64, VORN_CARD_SIZE, ReadW16Record}};
}

History<TOData> FindO16(TUserCard& card, int32_t port) {
  const CardKeys keys = CardKeys::Load();
  const CardImage head = card.ReadInPlace(port, w203::kReadingMark.at, 14, kAt24c02);
  if (w203::kReadingMark.IsOn(head)) {
    return {w203::kRecordCount.Get(head), 0, 64, VORN_IMAGE_SIZE, ReadO16RecordB};
  }
  Require(o301::kCommand.Get(head) == o301::kReadingCommand && o301::kBlockEnd.IsOn(head) &&
              SignatureMark(o301::kSignature, keys.command_block_signature).IsOn(head),
          VORN_NOT_A_READING_CARD);
  const int32_t advance = o301::kPointer.Get(head) - o301::kFirstRecordPointer;
  Require(advance >= 0, VORN_BAD_RECORD_POINTER);
  return {advance / o301::kPointerStep, 512, 64, VORN_IMAGE_SIZE, ReadO16RecordA};
}

}  // namespace

int32_t TUserCard::ReadE16CardTimes(int32_t port) {
  return FindE16(*this, port, Purpose::kCounting).count;
}

int32_t TUserCard::ReadW16CardTimes(int32_t port) {
  const auto history = FindW16(*this, port);
  return history ? history->count : 0;
}

int32_t TUserCard::ReadO16CardTimes(int32_t port) { return FindO16(*this, port).count; }

void TUserCard::ReadE16Card(int32_t port, int32_t index, TEData& rec) {
  Require(index > 0, VORN_INDEX_NOT_SET);
  FindE16(*this, port, Purpose::kReading).Read(*this, port, index, rec);
}

void TUserCard::ReadW16Card(int32_t port, int32_t index, TWData& rec) {
  Require(index > 0, VORN_INDEX_NOT_SET);
  if (const auto history = FindW16(*this, port)) history->Read(*this, port, index, rec);
}

void TUserCard::ReadO16Card(int32_t port, int32_t index, TOData& rec) {
  Require(rec.AreaCode != 0, VORN_BAD_AREA_CODE);
  Require(index > 0, VORN_INDEX_NOT_SET);
  FindO16(*this, port).Read(*this, port, index, rec);
}

}  // namespace vorn::cardlib
