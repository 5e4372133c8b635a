#include "outside/AT_RF_READER.h"

#include "simulator/cards/T5557.h"
#include "simulator/readers/RfReader.h"

using namespace vorn::sim;

int32_t __stdcall At_OpenPort(int32_t port, int32_t baud) {
  return RfReader().Open("OpenPort", port, baud);
}

int32_t __stdcall At_ClosePort(int32_t port) { return RfReader().Close("ClosePort", port); }

int32_t __stdcall At_Begin() { return RfReader().SwitchField("Begin", true); }

int32_t __stdcall At_End() { return RfReader().SwitchField("End", false); }

int32_t __stdcall At_Select(int32_t mode) {
  return RfReader().Acknowledge("Select", {mode}, mode == 0);
}

int32_t __stdcall At_PrepareRead() { return RfReader().Acknowledge("PrepareRead", {}); }

int32_t __stdcall At_ReadBlocks(int32_t count, uint8_t* buffer) {
  return RfReader().Command("ReadBlocks", {count}, [&](Fault) {
    return RfReader().ReadBlocks(1, count, buffer, kAtTooFewBlocks);
  });
}

int32_t __stdcall At_WriteBlock(int32_t page, int32_t block, int32_t lock, const uint8_t* password,
                                const uint8_t* data) {
  return RfReader().Command("WriteBlock", {page, block, lock}, [&](Fault fault) {
    if (page != 0 || lock != 0) return RfTagReader::kFailed;
    return RfReader().WriteBlock(block, data, {password, T5557::kBlockSize}, fault, kAtWriteAgain);
  });
}
