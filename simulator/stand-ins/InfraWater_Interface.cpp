#include "outside/InfraWater_Interface.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall InfraWater_Read_infraWater_Card(InfraWaterCard* card) {
  return Outside().Answer("InfraWater_Interface.Read_infraWater_Card", {ByAddress(card)});
}

int32_t __stdcall InfraWater_Write_infraWater_Card(InfraWaterCard card) {
  return Outside().Answer("InfraWater_Interface.Write_infraWater_Card", {ByAddress(&card)});
}
