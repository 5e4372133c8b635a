// The byte protocols of the serial readers. An operation that fails throws a Refusal with its
// CardResult; an error of the port itself passes through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cardlib/reader/CardKeys.h"
#include "cardlib/reader/CardTypes.h"
#include "cardlib/reader/Ticks.h"
#include "common/Bytes.h"
#include "platform/SerialPort.h"

namespace vorn::cardlib {

constexpr Duration kSerialTimeout = 20 * kTick;

// More than the port's input queue holds.
constexpr size_t kAllWaiting = 4096;

inline void ChangeSpeed(platform::SerialPort& port, int32_t baud) {
  platform::Sleep(34ms);
  port.SetBaud(baud);
  platform::Sleep(15ms);
}

// AT24C02 and SLE4442 cards. The reader answers every byte with one byte.
class SerialCard {
 public:
  // On a slow line the data travel at the speed of the header.
  SerialCard(platform::SerialPort& port, bool slow_line) : port_(port), slow_line_(slow_line) {}

  void Read(ImageSpan buffer, size_t start, size_t length, CardKind kind);
  void Write(ByteView data, size_t start);
  void WriteWithCode(ByteView data, size_t start, const Password& code);
  void ChangeCode(const Password& from, const Password& to, CardKind kind);

 private:
  void SendHeader(uint8_t letter, uint8_t speed, CardKind kind, size_t start, size_t length,
                  const Password& code);
  uint8_t SpeedByte() const;
  void BeginData();
  void SendEach(ByteView bytes);
  uint8_t Send(uint8_t byte, size_t most_taken = kAllWaiting);

  platform::SerialPort& port_;
  bool slow_line_;
  CardResult failure_ = VORN_CARD_FAILED;
};

// One whole exchange with a meter through the reader's infrared head, in the form that `kind`
// names.
void SerialInfraRead(platform::SerialPort& port, ImageSpan buffer, size_t start, size_t length,
                     CardKind kind, const CardKeys& keys);
void SerialInfraWrite(platform::SerialPort& port, ByteView data, size_t start, CardKind kind,
                      const CardKeys& keys);

}  // namespace vorn::cardlib
