// The settings files of the host's folder, as anybody may have edited them, read by the card
// library and the control on the way to a sale.
#include <exception>

#include "common/IniFile.h"
#include "control/Shell.h"
#include "fuzz/Input.h"
#include "fuzz/World.h"
#include "include/VornMeter.h"

namespace {

using namespace vorn;

// A water sale on a fresh card, for user 12345 in area 7.
constexpr char kSale[] =
    R"(<CardInfo VendorID="1" SysCode="7" CardID="001-0000012345" MeterCount="1" ThisCount="1">)"
    R"(<ICMeter MetOrder="1" MeterCode="M1"><iOpert>1</iOpert><HeadID>203</HeadID>)"
    R"(<TradeTimes>1</TradeTimes><LastBuyQty>10</LastBuyQty><TotalDosage>10</TotalDosage>)"
    R"(<AlertLevel1>5</AlertLevel1><AlertLevel2>2</AlertLevel2><Met_Const>0</Met_Const>)"
    R"(<CurrentLoad>0</CurrentLoad><Multiply>1</Multiply><isInsert>0</isInsert>)"
    R"(<Surplus>0</Surplus><HoardQty>0</HoardQty><Overdraft>0</Overdraft>)"
    R"(<LastBuyTime></LastBuyTime><Runstats>0</Runstats></ICMeter></CardInfo>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const std::string reader = input.Until('\0');
  const std::string keys = input.Until('\0');
  const std::string control = input.Rest();

  const IniFile file(reader);
  file.ReadInteger("读卡器设置", "读卡器类型", 0);
  file.ReadText("读卡器设置", "卡号前缀", "");

  fuzz::SetUpCounter();
  platform::SaveFile(platform::HostFilePath("VornSystem.ini"), reader);
  platform::SaveFile(platform::HostFilePath("CardKeys.ini"), keys);
  platform::SaveFile(platform::HostFilePath("XSystem.ini"), control);
  cardlib::StopLibrary();
  cardlib::StartLibrary();
  try {
    control::WriteCard(kSale);
    control::ReadCard(kSale);
  } catch (const std::exception&) {
    // The COM shell answers this as a failed call.
  }
  TPubData pub{};
  ReadPubData(VORN_PORT_MEMORY, &pub, 0);
  cardlib::StopLibrary();
  return 0;
}
