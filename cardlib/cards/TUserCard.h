#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "cardlib/cards/CardHeader.h"
#include "cardlib/cards/RecordList.h"
#include "cardlib/reader/CardTypes.h"
#include "cardlib/reader/TCard.h"
#include "cardlib/reader/ufrmSelectReadMode.h"
#include "common/Bytes.h"

namespace vorn::cardlib {

enum class WriteMode { kComposeOnly, kWrite };

struct OldCard {
  CardHeader header;
  int32_t pending_area_code = 0;
};

// Reads and writes user cards. An operation that fails throws a Refusal with its result code.
class TUserCard {
 public:
  explicit TUserCard(TCard& card) : Card(card) {}

  // The read road (ReadRoad.cpp).
  CardKind DetectCardKind(int32_t port, ReadMode mode);
  void ReadPubData(int32_t port, TPubData& pub);
  OldCard ReadOldCard(int32_t port, ReadMode mode);
  void ReadEData(int32_t port, TEData& rec);
  void ReadWData(int32_t port, TWData& rec);
  void ReadOData(int32_t port, TOData& rec);

  // The write road (WriteRoad.cpp).
  void WriteUserCard(int32_t port, const RecordList& records, WriteMode mode);

  // Pending area codes (AreaCode.cpp).
  void WriteOldCard(int32_t port, int32_t new_area_code, const CardHeader& owner, ReadMode mode);

  // Meter-reading cards (History.cpp). An index counts from 1.
  int32_t ReadE16CardTimes(int32_t port);
  int32_t ReadW16CardTimes(int32_t port);
  int32_t ReadO16CardTimes(int32_t port);
  void ReadE16Card(int32_t port, int32_t index, TEData& rec);
  void ReadW16Card(int32_t port, int32_t index, TWData& rec);
  void ReadO16Card(int32_t port, int32_t index, TOData& rec);

  // For a format's reader: opens the reader, reads, and closes it. See ReaderSession.
  CardImage Read(int32_t port, int32_t start, int32_t length, CardKind kind);
  CardImage ReadInPlace(int32_t port, int32_t start, int32_t length, CardKind kind);

  // Reads from address 0 into Image, at the fast speed.
  ByteView ReadIntoImage(int32_t port, int32_t length, CardKind kind);

  // For a format's writer: the place in Image of one meter's sale. Refuses when an earlier record
  // of the same write has any of it, whose sale would be lost.
  ByteSpan Claim(size_t first, size_t count);

  TCard& Card;

  // What the last header read or write left. The infrared formats are decoded from it.
  CardImage Image{};

 private:
  std::bitset<VORN_CARD_SIZE> claimed_;
};

// Stores a pending area code, whoever owns the card. A write that fails refuses with the reader's
// own result.
void StoreNewAreaCode(TCard& card, int32_t port, int32_t meter_type, int32_t new_area_code);

}  // namespace vorn::cardlib
