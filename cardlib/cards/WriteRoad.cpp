// The one road by which a sale or an account opening reaches a user card.
#include <optional>
#include <set>
#include <utility>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/TUserCard.h"
#include "cardlib/reader/Passwords.h"
#include "cardlib/reader/Settings.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;

Format<TEData> WriterOf(const TEData& rec) {
  const MeterType& type = FindMeterType(rec.MeterType);
  Require(type.scale != Scale::kMultiply || rec.Multiply > 0, VORN_BAD_MULTIPLY);
  Require(type.FormatFor<TEData>().write != nullptr, VORN_E_NO_WRITER);
  return type.FormatFor<TEData>();
}

template <class Record>
Format<Record> SlotWriterOf(const Record& rec, int32_t slots, int32_t no_writer) {
  Require(rec.MeterType > 0, VORN_WRONG_FAMILY);
  Require(rec.CardType > 0 && rec.UserNo > 0, VORN_USER_NOT_SET);
  RequireInRange(rec.Slot, 1, slots, VORN_BAD_SLOT);
  const auto format = FindMeterType(rec.MeterType).template FormatFor<Record>();
  Require(format.write != nullptr, no_writer);
  return format;
}

Format<TWData> WriterOf(const TWData& rec) {
  return SlotWriterOf(
      rec, 4, FindMeterType(rec.MeterType).retired ? VORN_TYPE_NOT_SUPPORTED : VORN_WRONG_FAMILY);
}

Format<TOData> WriterOf(const TOData& rec) { return SlotWriterOf(rec, 6, VORN_TYPE_NOT_SUPPORTED); }

// Decides which records of a list bring the card's header: the first that asks for it, and besides
// the first of the AT24C02 third family, which has a header of its own.
class HeaderTurn {
 public:
  bool IsFor(const TEData& rec) { return rec.OperMode >= VORN_OPENING && Take(); }
  bool IsFor(const TWData& rec) { return rec.WriteHeader == VORN_OPENING && Take(); }
  bool IsFor(const TOData& rec) {
    if (third_done_) return false;
    third_done_ = InRange(rec.MeterType, 301, 309);
    return third_done_ || (rec.MeterType > 310 && Take());
  }

 private:
  bool Take() { return !std::exchange(done_, true); }

  bool done_ = false;
  bool third_done_ = false;
};

// Composes the header, and hands each record with its format to `use`.
template <class Use>
void Compose(ByteSpan image, const RecordList& records, Use use) {
  HeaderTurn header;
  records.ForEach([&](const auto& rec) {
    if (header.IsFor(rec)) ComposeHeader(image, rec.MeterType, HeaderOf(rec));
    use(WriterOf(rec), rec);
  });
}

void WriteRecords(TUserCard& card, int32_t port, const RecordList& records) {
  Compose(card.Image, records,
          [&](const auto& format, const auto& rec) { format.write(card, port, rec); });
}

int32_t LeadingMeterType(const RecordList& records) {
  std::optional<int32_t> first;
  records.ForEach([&](const auto& rec) { first = first.value_or(rec.MeterType); });
  if (!first) throw Refusal(VORN_NO_RECORDS);
  return *first;
}

// A record that belongs on another card would be dropped, or spoil this one.
void RequireOneCard(const MeterType& lead, const RecordList& records) {
  const auto medium_of = [](const MeterType& type) {
    return type.medium == kInfraredShort ? kInfraredLong : type.medium;
  };
  records.ForEach([&](const auto& rec) {
    const MeterType& type = FindMeterType(rec.MeterType);
    if (!lead.medium || !type.medium) return;  // Refused later, with the code of its family.
    Require(medium_of(type) == medium_of(lead) && type.writing == lead.writing &&
                type.write_list == lead.write_list,
            VORN_WRONG_FAMILY);
  });
}

// The later of two records for one meter would overwrite the sale of the earlier.
void RequireDistinctSlots(const RecordList& records) {
  std::set<int32_t> slots;
  for (const TWData* rec : records.water) {
    Require(rec == nullptr || slots.insert(rec->Slot).second, VORN_BAD_SLOT);
  }
}

void WriteDirectly(TUserCard& card, int32_t port, const MeterType& type,
                   const RecordList& records) {
  Compose(card.Image, records, [](const auto& format, const auto& rec) {
    if (format.check != nullptr) format.check(rec);
  });
  if (type.medium == kS50) RequireDistinctSlots(records);
  WriteRecords(card, port, records);
  if (type.write_list != nullptr) type.write_list(port, records);
}

int32_t ImageLength(const MeterType& type, const RecordList& records) {
  if (type.medium == kAt24c02) return records.HasThird() ? 239 : 64;
  if (type.medium == kSle4442) return 240;
  if (type.medium == kT5557) return t5557::kCardSize;
  if (type.medium == kInfraredLong) return VORN_CARD_SIZE;
  if (type.medium == kInfraredShort && (records.HasWater() || records.HasThird())) {
    return VORN_CARD_SIZE;
  }
  return 64;
}

// Where the marker would be, a T5557 user card has bytes of its sale or even of its user number.
bool IsOperatorCard(ByteView image, CardKind medium) {
  if (medium == kT5557 && t5557::HasSealedHeader(image)) return false;
  return sle4442::kOperatorMarker.IsOn(image);
}

PasswordChange PasswordsFor(ImageView before, ImageView after, int32_t meter_type, CardKind medium,
                            const CardKeys& keys) {
  if (medium == kSle4442) return PasswordChange::OfSle4442(before, after, keys);
  const auto derive = [&](const PasswordChange::Header& header) {
    if (FindMeterType(meter_type).header == HeaderLayout::kDecimalT5557) {
      return DeriveT5557Password(header, keys);
    }
    return DeriveCardPasswordShort(Slice(header, 0, 4), keys);
  };
  const PasswordChange::Header old_header = PasswordChange::HeaderOf(before, medium);
  const bool blank_tag = AllBytesAre(Slice(old_header, 0, 3), 0);
  return {.old_header = old_header,
          .from = blank_tag ? PasswordOfBlankLookingTag(old_header, keys).value_or(Password{})
                            : derive(old_header),
          .to = derive(PasswordChange::HeaderOf(after, medium))};
}

}  // namespace

void TUserCard::WriteUserCard(int32_t port, const RecordList& records, WriteMode mode) {
  const int32_t meter_type = LeadingMeterType(records);
  const MeterType& type = FindMeterType(meter_type);
  // Other writers have no image to compose: they would work on a real card.
  Require(mode == WriteMode::kWrite || type.writing == Writing::kImage, VORN_TRANSFER_FAILED);
  if (type.writing == Writing::kWholeList) return type.write_list(port, records);

  RequireOneCard(type, records);
  const CardKeys keys = CardKeys::Load();
  claimed_.reset();
  if (type.writing == Writing::kDirect) return WriteDirectly(*this, port, type, records);

  const CardKind medium =
      type.medium == kInfraredShort ? KeyPressCardKind() : type.medium.value_or(kAt24c02);
  const int32_t length = ImageLength(type, records);
  const bool has_password = medium == kSle4442 || medium == kT5557;
  // A meter is not read again, which would take another press of its key.
  if (has_password || medium == kAt24c02) {
    Image = {};
    Image = ReaderSession(Card, port, kSlowBaud).ReadForWrite(0, length, medium);
  }
  Require(!has_password || !IsOperatorCard(Image, medium), VORN_IS_AN_OPERATOR_CARD);

  const CardImage before = Image;
  try {
    WriteRecords(*this, port, records);
    if (mode == WriteMode::kComposeOnly) return;

    const bool contact = medium == kAt24c02 || medium == kSle4442;
    ReaderSession session(Card, port, contact ? kSlowBaud : kFastBaud);
    if (has_password) {
      const CardImage composed = Image;
      HeldBytes held = HeldBytes::Of(before, 0, length);
      // Whether the records give a byte its value whatever the card held: composed over a card
      // that held another value there, the image is the same.
      held.sets = [&](size_t address) {
        Image = before;
        Image[address] = LowByte(~Image[address]);
        claimed_.reset();
        bool same = false;
        try {
          WriteRecords(*this, port, records);
          same = Image == composed;
        } catch (const Refusal&) {
        }
        Image = composed;
        return same;
      };
      return session.WriteProtected(composed, 0, length, medium,
                                    PasswordsFor(before, composed, meter_type, medium, keys), held);
    }
    Require(medium != kInfraredShort || !records.HasWater(), VORN_INFRARED_FORM_TOO_SHORT);
    session.Write(Image, 0, length, medium);
  } catch (...) {
    // The next write to a meter starts from this image, and would deliver the failed sale.
    Image = before;
    throw;
  }
}

}  // namespace vorn::cardlib
