#include "outside/QBQuenEMeter.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall Quen_ReadUserCard(QbUserRecord* record) {
  return Outside().Answer("QBQuenEMeter.ReadUserCard", {ByAddress(record)});
}

int32_t __stdcall Quen_MakeUserCard(QbUserRecord* record) {
  return Outside().Answer("QBQuenEMeter.MakeUserCard", {ByAddress(record)});
}

int32_t __stdcall Quen_MakeRelayCard(QbRelayRecord* record) {
  return Outside().Answer("QBQuenEMeter.MakeRelayCard", {ByAddress(record)});
}

int32_t __stdcall Quen_MakeForceCard(QbForceRecord* record) {
  return Outside().Answer("QBQuenEMeter.MakeForceCard", {ByAddress(record)});
}

int32_t __stdcall Quen_ReadForceCard(QbForceRecord* record) {
  return Outside().Answer("QBQuenEMeter.ReadForceCard", {ByAddress(record)});
}

int32_t __stdcall Quen_MakeInitCard(QbInitRecord* record) {
  return Outside().Answer("QBQuenEMeter.MakeInitCard", {ByAddress(record)});
}

int32_t __stdcall Quen_MakeSetCard(QbSetRecord* record) {
  return Outside().Answer("QBQuenEMeter.MakeSetCard", {ByAddress(record)});
}
