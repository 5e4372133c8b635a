#include "touchcard/OneWire.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

// One of the library's functions, with the type that its declaration gives it.
#define TMEX(name) Bind<decltype(Tmex_##name)>(#name)

namespace vorn::touchcard {
namespace {

constexpr char kLibraryName[] = "IBFS32.DLL";
constexpr int16_t kPortTypeDS1410E = 1;
constexpr int16_t kDone = 1;
constexpr uint8_t kReadRom = 0x33;
constexpr uint8_t kListen = 0xFF;

constexpr int16_t kSetLevel = 0;
constexpr int16_t kLevelNormal = 0;
constexpr int16_t kLevelStrongPullUp = 1;
constexpr int16_t kAtOnce = 0;
constexpr int16_t kAfterNextByte = 2;

}  // namespace

template <class Function>
Function* OneWire::Bind(const char* name) {
  if (!library_ || !library_->IsLoaded()) library_.emplace(kLibraryName);
  if (!library_->IsLoaded()) throw std::runtime_error(std::string("文件未找到: ") + kLibraryName);
  Function* function = library_->Find<Function>(name);
  if (function == nullptr) throw std::runtime_error(std::string("找不到 DLL 入口点 ") + name);
  return function;
}

bool OneWire::StartSession(int16_t port) {
  session_ = std::max(TMEX(TMExtendedStartSession)(port, kPortTypeDS1410E, nullptr), 0);
  return session_ > 0;
}

bool OneWire::IsValidSession() { return TMEX(TMValidSession)(session_) != 0; }

bool OneWire::Setup() { return TMEX(TMSetup)(session_) == kDone; }

void OneWire::EndSession() { TMEX(TMEndSession)(std::exchange(session_, 0)); }

void OneWire::Close() {
  const int32_t session = session_;
  if (session == 0) return;
  EndSession();
  TMEX(TMClose)(session);
}

int16_t OneWire::Reset() { return TMEX(TMTouchReset)(session_); }

uint8_t OneWire::TouchByte(uint8_t byte) { return LowByte(TMEX(TMTouchByte)(session_, byte)); }

void OneWire::Send(ByteView bytes) {
  for (const uint8_t byte : bytes) TouchByte(byte);
}

void OneWire::Receive(ByteSpan bytes) {
  for (uint8_t& byte : bytes) byte = TouchByte(kListen);
}

std::string OneWire::ReceiveText(size_t count) {
  Bytes bytes(count);
  Receive(bytes);
  return std::string(AsText(bytes));
}

Rom OneWire::ReadRom() {
  Rom rom{};
  Send({kReadRom});
  Receive(rom);
  return rom;
}

void OneWire::SetLevel(int16_t level, int16_t primed) {
  TMEX(TMOneWireLevel)(session_, kSetLevel, level, primed);
}

void OneWire::PrimeStrongPullUp() { SetLevel(kLevelStrongPullUp, kAfterNextByte); }

void OneWire::NormalLevel() { SetLevel(kLevelNormal, kAtOnce); }

std::optional<Rom> OneWire::Search(SearchState& state, int16_t family) {
  if (TMEX(TMFamilySearchSetup)(session_, state.data(), family) != kDone ||
      TMEX(TMNext)(session_, state.data()) != kDone) {
    return std::nullopt;
  }
  std::array<int16_t, 8> values{};
  TMEX(TMRom)(session_, state.data(), values.data());
  Rom rom{};
  std::ranges::transform(values, rom.begin(), LowByte);
  return rom;
}

void OneWire::MakeCurrent(SearchState& state, const Rom& rom) {
  std::array<int16_t, 8> values{};
  std::ranges::copy(rom, values.begin());
  TMEX(TMRom)(session_, state.data(), values.data());
}

bool OneWire::Access(SearchState& state) { return TMEX(TMAccess)(session_, state.data()) == kDone; }

}  // namespace vorn::touchcard
