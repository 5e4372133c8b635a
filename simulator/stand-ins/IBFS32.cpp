#include "outside/IBFS32.h"

#include <algorithm>

#include "simulator/Faults.h"
#include "simulator/Machine.h"
#include "simulator/cards/TouchMemory.h"
#include "simulator/readers/OneWireAdapter.h"

namespace vorn::sim {
namespace {

constexpr int16_t kInvalidSession = -200;
constexpr int32_t kNoDriver = -201;
constexpr int16_t kParallelPortAdapter = 1;
constexpr int16_t kLastPort = 15;

bool ReachesAdapter(int32_t session) {
  const auto found = TouchReader().sessions.find(session);
  return found != TouchReader().sessions.end() && found->second == TouchReader().port;
}

bool IsReady(int32_t session) { return ReachesAdapter(session) && TouchReader().is_set_up; }

void Trace(const std::string& step) { TouchReader().trace.append(step).append(" "); }

// Resets the bus. The device whose presence pulse arrived, or null.
TouchMemory* Pulse(const std::string& step) {
  Trace(step);
  const Fault fault = Faults().Step("1-Wire " + step);
  auto* device = Slot().Find<TouchMemory>();
  if (device != nullptr) device->Reset();
  return fault == Fault::kNone || fault == Fault::kWriteIgnored ? device : nullptr;
}

// The current device's ROM number lies at the very end, so that a short state buffer is noticed.
ByteSpan CurrentRom(void* state) { return {static_cast<uint8_t*>(state) + kTmexStateSize - 8, 8}; }

}  // namespace

extern "C" {

int32_t __stdcall Tmex_TMExtendedStartSession(int16_t port, int16_t port_type, void* options) {
  if (port > kLastPort || port_type != kParallelPortAdapter || options != nullptr) return kNoDriver;
  OneWireAdapter& adapter = TouchReader();
  for (const auto& [session, held] : adapter.sessions) {
    if (held == port) return 0;
  }
  adapter.sessions[++adapter.last_session] = port;
  return adapter.last_session;
}

int16_t __stdcall Tmex_TMValidSession(int32_t session) {
  const OneWireAdapter& adapter = TouchReader();
  const auto found = adapter.sessions.find(session);
  return found != adapter.sessions.end() && !adapter.occupied_ports.contains(found->second) ? 1 : 0;
}

int16_t __stdcall Tmex_TMSetup(int32_t session) {
  if (!ReachesAdapter(session)) return 0;
  TouchReader().is_set_up = true;
  return 1;
}

int16_t __stdcall Tmex_TMTouchReset(int32_t session) {
  if (!IsReady(session)) return kInvalidSession;
  return TouchReader().defect.value_or(Pulse("reset") != nullptr ? 1 : 0);
}

int16_t __stdcall Tmex_TMTouchByte(int32_t session, int16_t byte) {
  if (!IsReady(session)) return kInvalidSession;
  const uint8_t sent = LowByte(byte);
  Trace(ToHex({&sent, 1}));
  auto* device = Slot().Find<TouchMemory>();
  return device != nullptr ? device->Exchange(sent) : sent;
}

int16_t __stdcall Tmex_TMOneWireLevel(int32_t session, int16_t operation, int16_t level,
                                      int16_t primed) {
  if (!IsReady(session)) return kInvalidSession;
  if (operation == 0) Trace("level(" + std::to_string(level) + ',' + std::to_string(primed) + ')');
  return level;
}

// With one device at most on the bus, it does not matter which family comes first.
int16_t __stdcall Tmex_TMFamilySearchSetup(int32_t session, void* /*state*/, int16_t /*family*/) {
  return IsReady(session) ? 1 : kInvalidSession;
}

int16_t __stdcall Tmex_TMNext(int32_t session, void* state) {
  if (!IsReady(session)) return kInvalidSession;
  const TouchMemory* device = Pulse("search");
  if (device == nullptr) return 0;
  CopyBytes(device->rom, CurrentRom(state));
  return 1;
}

int16_t __stdcall Tmex_TMRom(int32_t session, void* state, int16_t* rom) {
  if (!IsReady(session)) return kInvalidSession;
  const ByteSpan current = CurrentRom(state);
  if (rom[0] == 0) {
    std::ranges::copy(current, rom);
  } else {
    std::transform(rom, rom + current.size(), current.begin(), LowByte);
  }
  return 1;
}

int16_t __stdcall Tmex_TMAccess(int32_t session, void* state) {
  if (!IsReady(session)) return kInvalidSession;
  TouchMemory* device = Pulse("access");
  if (device == nullptr || !SameBytes(device->rom, CurrentRom(state))) return 0;
  device->Select();
  return 1;
}

int16_t __stdcall Tmex_TMEndSession(int32_t session) {
  return TouchReader().sessions.erase(session) > 0 ? 1 : 0;
}

int16_t __stdcall Tmex_TMClose(int32_t /*session*/) {
  TouchReader().is_set_up = false;
  return 1;
}
}

void InstallIBFS32() {
  const auto at = [](auto* function) { return reinterpret_cast<void*>(function); };
  Machine().libraries["IBFS32.DLL"] = {
      {"TMExtendedStartSession", at(Tmex_TMExtendedStartSession)},
      {"TMValidSession", at(Tmex_TMValidSession)},
      {"TMSetup", at(Tmex_TMSetup)},
      {"TMTouchReset", at(Tmex_TMTouchReset)},
      {"TMTouchByte", at(Tmex_TMTouchByte)},
      {"TMOneWireLevel", at(Tmex_TMOneWireLevel)},
      {"TMFamilySearchSetup", at(Tmex_TMFamilySearchSetup)},
      {"TMNext", at(Tmex_TMNext)},
      {"TMRom", at(Tmex_TMRom)},
      {"TMAccess", at(Tmex_TMAccess)},
      {"TMEndSession", at(Tmex_TMEndSession)},
      {"TMClose", at(Tmex_TMClose)},
  };
}

}  // namespace vorn::sim
