// A card image as a meter may leave it, read as each meter type, each slot and each history record.
#include <array>

#include "fuzz/Input.h"
#include "fuzz/World.h"
#include "include/VornMeter.h"

namespace {

using namespace vorn;

template <class Record>
Record Expecting(const TPubData& pub, int32_t meter_type) {
  Record rec{};
  rec.MeterType = meter_type;
  rec.AreaCode = pub.AreaCode;
  rec.CardType = pub.CardType;
  rec.UserNo = pub.UserNo;
  return rec;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::SetUpCounter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const int32_t meter_type = input.Number(100, 399);
  const int32_t slot = input.Byte() % 8;
  const int32_t index = input.Byte() % 64;
  std::array<uint8_t, VORN_IMAGE_SIZE> image{};
  const Bytes content = input.Take(image.size());
  std::copy(content.begin(), content.end(), image.begin());

  GetCardData(image.data());
  TPubData pub{.MeterType = meter_type};
  ReadPubData(VORN_PORT_MEMORY, &pub, 0);

  auto e = Expecting<TEData>(pub, meter_type);
  ReadEData(VORN_PORT_MEMORY, &e);
  auto w = Expecting<TWData>(pub, meter_type);
  w.Slot = slot;
  ReadWData(VORN_PORT_MEMORY, &w);
  auto o = Expecting<TOData>(pub, meter_type);
  o.Slot = slot;
  ReadOData(VORN_PORT_MEMORY, &o);

  int32_t new_area = 0;
  int32_t card_type = 0;
  int64_t user_no = 0;
  int32_t area = 0;
  Read_Old_Card(VORN_PORT_MEMORY, &new_area, &card_type, &user_no, &area, slot % 3);

  ReadE16CardTimes(VORN_PORT_MEMORY);
  ReadW16CardTimes(VORN_PORT_MEMORY);
  ReadO16CardTimes(VORN_PORT_MEMORY);
  TEData e16{};
  ReadE16Card(VORN_PORT_MEMORY, index, &e16);
  TWData w16{};
  ReadW16Card(VORN_PORT_MEMORY, index, &w16);
  TOData o16{};
  ReadO16Card(VORN_PORT_MEMORY, index, &o16);
  TEData e_rif{};
  ReadECard_rif(VORN_PORT_MEMORY, &e_rif);
  TWData w_rif{};
  ReadWCard_rif(VORN_PORT_MEMORY, &w_rif);

  for (const int32_t kind : {VORN_AT24C02, VORN_SLE4442}) {
    int32_t op_no = 0;
    const char* password = nullptr;
    ReadOPCard(VORN_PORT_MEMORY, kind, &op_no, &password);
  }
  return 0;
}
