#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "outside/IBFS32.h"
#include "platform/Library.h"

namespace vorn::touchcard {

// A device's number in wire order: family code, six serial bytes, CRC.
using Rom = std::array<uint8_t, 8>;

constexpr uint8_t kFamilyDS1991 = 0x02;
constexpr uint8_t kFamilyDS1961 = 0x33;

// What a reset finds. Any other answer is a failure of the adapter's library.
constexpr int16_t kNoDevice = 0;
constexpr int16_t kDevicePresent = 1;
constexpr int16_t kAlarmingDevice = 2;
constexpr int16_t kBusShorted = 3;
constexpr int16_t kAdapterNotReady = 4;

// The 1-Wire bus of one session, through IBFS32. That library is loaded by the first call that
// needs it, and every call throws while it is missing. A byte that goes astray is not noticed here.
class OneWire {
 public:
  using SearchState = std::array<uint8_t, kTmexStateSize>;

  // False when the port gives no session.
  bool StartSession(int16_t port);
  bool IsValidSession();
  bool Setup();
  void EndSession();

  // Ends the session, if there is one, and releases its port.
  void Close();

  // Works in a session that someone else has started and will end.
  void Join(int32_t session) { session_ = session; }
  int32_t session() const { return session_; }

  int16_t Reset();
  void Send(ByteView bytes);
  void Send(std::initializer_list<uint8_t> bytes) { Send(ByteView(bytes)); }
  void Send(std::string_view card_text) { Send(AsBytes(card_text)); }
  void Receive(ByteSpan bytes);
  std::string ReceiveText(size_t count);

  // After a reset. It selects the one device on the bus as well.
  Rom ReadRom();

  // Power for programming: it comes on after the next byte, and goes off at once.
  void PrimeStrongPullUp();
  void NormalLevel();

  // The first device found, looking for that family first. It becomes the current one.
  std::optional<Rom> Search(SearchState& state, int16_t family);
  void MakeCurrent(SearchState& state, const Rom& rom);

  // Resets and selects the current device.
  bool Access(SearchState& state);

 private:
  template <class Function>
  Function* Bind(const char* name);
  uint8_t TouchByte(uint8_t byte);
  void SetLevel(int16_t level, int16_t primed);

  std::optional<platform::Library> library_;
  int32_t session_ = 0;
};

}  // namespace vorn::touchcard
