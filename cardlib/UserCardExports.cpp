// The exports that read and write user cards.
#include <tuple>

#include "cardlib/Library.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/makers/Makers.h"
#include "cardlib/reader/Passwords.h"

using namespace vorn;
using namespace vorn::cardlib;

int32_t __stdcall ReadPubData(int32_t port, TPubData* pub, int32_t /*reserved*/) {
  return UserCardExport(port, [&](TUserCard& card) { card.ReadPubData(port, Required(pub)); });
}

int32_t __stdcall ReadEData(int32_t port, TEData* rec) {
  return UserCardExport(port, [&](TUserCard& card) { card.ReadEData(port, Required(rec)); });
}

int32_t __stdcall ReadWData(int32_t port, TWData* rec) {
  return UserCardExport(port, [&](TUserCard& card) { card.ReadWData(port, Required(rec)); });
}

int32_t __stdcall ReadOData(int32_t port, TOData* rec) {
  return UserCardExport(port, [&](TUserCard& card) { card.ReadOData(port, Required(rec)); });
}

int32_t __stdcall Read_WX_CBCard(int32_t /*ignored*/, TWData* rec) {
  return Export([&] { ReadWirelessReadingCard(Required(rec)); });
}

int32_t __stdcall WriteUserData(int32_t port, const TEData* e, const TWData* w1, const TWData* w2,
                                const TWData* w3, const TWData* w4, const TOData* o1,
                                const TOData* o2, const TOData* o3, const TOData* o4,
                                const TOData* o5, const TOData* o6) {
  return UserCardExport(port, [&](TUserCard& card) {
    card.WriteUserCard(port, {e, {w1, w2, w3, w4}, {o1, o2, o3, o4, o5, o6}}, WriteMode::kWrite);
  });
}

int32_t __stdcall SetCardData(const TEData* e, const TWData* w1, const TWData* w2, const TWData* w3,
                              const TWData* w4, const TOData* o1, const TOData* o2,
                              const TOData* o3, const TOData* o4, const TOData* o5,
                              const TOData* o6, uint8_t* image, uint8_t* psc) {
  return UserCardExport(VORN_PORT_MEMORY, [&](TUserCard& card) {
    const ByteSpan image_out(&Required(image), VORN_CARD_SIZE);
    const ByteSpan psc_out(&Required(psc), sizeof(Password));
    card.WriteUserCard(VORN_PORT_MEMORY, {e, {w1, w2, w3, w4}, {o1, o2, o3, o4, o5, o6}},
                       WriteMode::kComposeOnly);
    const Password code = DeriveCardPassword(
        PasswordChange::HeaderOf(card.Image, CardKind::kSle4442), CardKeys::Load());
    CopyBytes(Slice(card.Image, 0, VORN_CARD_SIZE), image_out);
    CopyBytes(code, psc_out);
  });
}

int32_t __stdcall Read_Old_Card(int32_t port, int32_t* new_area_code, int32_t* card_type,
                                int64_t* user_no, int32_t* area_code, int32_t read_mode) {
  return UserCardExport(port, [&](TUserCard& card) {
    auto outputs = std::tie(Required(new_area_code), Required(card_type), Required(user_no),
                            Required(area_code));
    const auto [header, pending] = card.ReadOldCard(port, ReadMode{read_mode});
    outputs = std::tuple(pending, header.CardType, header.UserNo, header.AreaCode);
  });
}

int32_t __stdcall Write_Old_Card(int32_t port, int32_t new_area_code, int32_t card_type,
                                 int64_t user_no, int32_t area_code, int32_t read_mode) {
  return UserCardExport(port, [&](TUserCard& card) {
    card.WriteOldCard(port, new_area_code, {area_code, card_type, user_no}, ReadMode{read_mode});
  });
}

int32_t __stdcall WriteNewAreaCode(int32_t port, int32_t meter_type, int32_t new_area_code) {
  return Export([&] {
    TCard reader;
    StoreNewAreaCode(reader, port, meter_type, new_area_code);
  });
}
