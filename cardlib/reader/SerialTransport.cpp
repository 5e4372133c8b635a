// Reader types 0 to 2: memory cards and an infrared head on a serial port.
#include <stdexcept>

#include "cardlib/reader/SerialProtocols.h"
#include "cardlib/reader/Transport.h"
#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

using platform::SerialPort;

class SerialTransport final : public Transport {
 public:
  explicit SerialTransport(bool slow_line) : slow_line_(slow_line) {}

  void Open(int32_t port, int32_t baud) override {
    if (IsOpen() && port == number_) return port_->SetBaud(baud);
    Close();
    port_ = std::make_shared<SerialPort>(port, baud, SerialPort::Signals::kDtrOnly);
    number_ = port;
  }

  void Close() noexcept override { port_.reset(); }
  bool IsOpen() const override { return port_ != nullptr; }

  void Discard() noexcept override {
    if (IsOpen()) port_->Purge();
  }

  CardResult Read(ImageSpan buffer, int32_t start, int32_t length, CardKind kind) override {
    if (kind == CardKind::kAt24c02 || kind == CardKind::kSle4442) {
      return OnCard([&](SerialCard card) { card.Read(buffer, start, length, kind); });
    }
    if (!IsInfrared(kind)) return VORN_CARD_FAILED;
    return OnPort([&](SerialPort& port) {
      SerialInfraRead(port, buffer, start, length, kind, CardKeys::Load());
    });
  }

  CardResult Write(ImageView buffer, int32_t start, int32_t length, CardKind kind) override {
    const ByteView data = Slice(buffer, 0, length);
    if (kind == CardKind::kAt24c02)
      return OnCard([&](SerialCard card) { card.Write(data, start); });
    if (!IsInfrared(kind)) return VORN_CARD_FAILED;
    return OnPort(
        [&](SerialPort& port) { SerialInfraWrite(port, data, start, kind, CardKeys::Load()); });
  }

  CardResult WriteWithPassword(ImageView buffer, int32_t start, int32_t length,
                               const Password& password, CardKind /*kind*/,
                               const CodeShown* /*shown*/) override {
    return OnCard(
        [&](SerialCard card) { card.WriteWithCode(Slice(buffer, 0, length), start, password); });
  }

  CardResult ChangePassword(const Password& from, const Password& to, CardKind kind) override {
    return OnCard([&](SerialCard card) { card.ChangeCode(from, to, kind); });
  }

 private:
  template <class Operation>
  CardResult OnPort(Operation operation) {
    // A share of its own, since the host could close the port from one of its messages.
    const std::shared_ptr<SerialPort> port = port_;
    if (!port) throw std::runtime_error("The serial port is not open");
    platform::Sleep(2 * kTick);
    try {
      operation(*port);
      return VORN_CARD_DONE;
    } catch (const Refusal& refusal) {
      return refusal.code();
    }
  }

  template <class Operation>
  CardResult OnCard(Operation operation) {
    return OnPort([&](SerialPort& port) { operation(SerialCard(port, slow_line_)); });
  }

  bool slow_line_;
  std::shared_ptr<SerialPort> port_;
  int32_t number_ = 0;
};

}  // namespace

std::unique_ptr<Transport> MakeSerialTransport(bool slow_line) {
  return std::make_unique<SerialTransport>(slow_line);
}

}  // namespace vorn::cardlib
