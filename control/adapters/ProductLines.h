// The maker's own meters that have libraries of their own. These find the reader themselves.
#pragma once

#include <cstdint>
#include <string>

#include "control/request/CardInfo.h"

namespace vorn::control {

// RF-card meters of types 130, 131, 219 and 240.
int32_t QbReadCard(TCardInfo& info);
int32_t QbWriteCard(const TCardInfo& info);

// Infrared step-tariff water meters of type 234.
int32_t InfraStepReadCard(TCardInfo& info);
int32_t InfraStepWriteCard(const TCardInfo& info);

// Wireless step-tariff water meters of type 262.
int32_t LessStepReadCard(TCardInfo& info);
int32_t LessStepWriteCard(const TCardInfo& info);

// Infrared water meters of type 211.
int32_t InfraWaterReadCard(TCardInfo& info);
int32_t InfraWaterWriteCard(const TCardInfo& info);

// Wireless water meters of type 221.
int32_t WirelessReadCard(TCardInfo& info);
int32_t WirelessWriteCard(const TCardInfo& info);

// CPU-card meters of types 143 and 144. Only the first entry of a request is served.
int32_t CpuReadCardID(TCardInfo& info);
int32_t CpuReadCard(TCardInfo& info);
int32_t CpuWriteCard(const TCardInfo& info);

// As kStatusFields, for the other kinds of card.
constexpr char kRfStatusFields[] = "|||0||0||00|射频卡|";
constexpr char kInfraredStatusFields[] = "|||0||0||00|红外卡|";
constexpr char kWirelessStatusFields[] = "|||0||0||00|无线卡|";

// The MetStatus of a meter that was read. These libraries report no faults.
std::string NormalStatus(const char* status_fields, double reading_date);

// VORN_OPENING when the entry opens an account, else VORN_REISSUE for a replacement and VORN_SALE
// for the rest.
int32_t LineOperMode(const TMeterInfo& meter);

}  // namespace vorn::control
