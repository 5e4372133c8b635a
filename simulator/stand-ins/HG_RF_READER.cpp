#include "outside/HG_RF_READER.h"

#include "simulator/readers/RfReader.h"

using namespace vorn::sim;

namespace {

constexpr int32_t kRefused = 2;

}  // namespace

int32_t __stdcall Hg_Open_Serial_Port(int32_t port, int32_t baud) {
  return RfReader().Open("Open_Serial_Port", port, baud);
}

int32_t __stdcall Hg_SelectPort(int32_t port) {
  return RfReader().Acknowledge("SelectPort", {port}, port == RfReader().port);
}

int32_t __stdcall Hg_Open_Mod() { return RfReader().SwitchField("Open_Mod", true); }

int32_t __stdcall Hg_Beep_Option() { return RfReader().Acknowledge("Beep_Option", {}); }

int32_t __stdcall Hg_E5557_Write_Free(int32_t page, int32_t block, int32_t lock,
                                      const uint8_t* data) {
  return RfReader().Command("E5557_Write_Free", {page, block, lock}, [&](Fault fault) {
    if (page != 0 || lock != 0) return RfTagReader::kFailed;
    return RfReader().WriteBlock(block, data, {}, fault, kRefused);
  });
}

int32_t __stdcall Hg_E5557_Direct_Read(int32_t page, int32_t block, int32_t protect,
                                       const char* password, uint8_t* buffer) {
  return RfReader().Command("E5557_Direct_Read", {page, block, protect}, [&](Fault) {
    if (page != 0 || protect != 0 || *password != '\0') return RfTagReader::kFailed;
    return RfReader().ReadBlocks(block, 1, buffer, kRefused);
  });
}

int32_t __stdcall Hg_Close_Mod() { return RfReader().SwitchField("Close_Mod", false); }

int32_t __stdcall Hg_Close_Serial_Port(int32_t which) {
  return RfReader().Close("Close_Serial_Port", which);
}
