#include "control/adapters/OthStatus.h"

#include <span>

namespace vorn::control {
namespace {

struct StatusText {
  int32_t bit;
  std::string_view text;
};

// Each in the order of precedence. Hosts compare the texts, so they stay as they are.
constexpr StatusText kVendor15[] = {
    {0x08, "可能窃电!"},
    {0x04, "计量可能失效!"},
    {0x02, "继电器可可能异常!"},
    {0x01, "EEPROM可能异常!"},
};
constexpr StatusText kVendor18Type172[] = {
    {0x08, "过压保护!"},
    {0x10, "过流保护!"},
    {0x20, "过载保护!"},
    {0x40, "EEPROM出错!"},
};
constexpr StatusText kVendor18[] = {
    {0x01, "继电器出错!"},       {0x02, "EEPROM出错!"}, {0x04, "电表数据出错!"},
    {0x08, "卡电量送不进电表!"}, {0x10, "透支电量!"},   {0x20, "电表数据异常!"},
    {0x40, "过载保护!"},         {0x80, "窃电!"},
};
constexpr StatusText kWater[] = {
    {0x20, "水表出现过30天未走水记录，请检查水表!"},
    {0x10, "水表阀故障!"},
    {0x08, "水表断线!"},
    {0x04, "水表磁干扰!"},
    {0x02, "水表内数据异常!"},
    {0x01, "水表低电压!"},
};

constexpr std::string_view kNormal = "正常";

std::string_view FirstSet(std::span<const StatusText> texts, int32_t state_bits) {
  for (const auto& [bit, text] : texts) {
    if ((state_bits & bit) != 0) return text;
  }
  return kNormal;
}

}  // namespace

std::string_view OthElectricityStatus(uint8_t vendor_id, uint16_t meter_type, int32_t state_bits) {
  if (vendor_id == 15) return FirstSet(kVendor15, state_bits);
  if (vendor_id != 18) return kNormal;
  return meter_type == 172 ? FirstSet(kVendor18Type172, state_bits)
                           : FirstSet(kVendor18, state_bits);
}

std::string_view OthWaterStatus(int32_t state_bits) { return FirstSet(kWater, state_bits); }

}  // namespace vorn::control
