// Reader type 4: a contact-card reader behind the library MWIC_32.
#include <utility>

#include "cardlib/reader/Settings.h"
#include "cardlib/reader/Transport.h"
#include "common/Numbers.h"
#include "outside/MWIC_32.h"

namespace vorn::cardlib {
namespace {

constexpr int32_t kBaud = 9600;
constexpr int16_t kCodeSize = 3;

class MwicTransport final : public Transport {
 public:
  ~MwicTransport() override { Close(); }

  // The port comes from the settings. A reader that did not open shows in the calls that follow.
  void Open(int32_t /*port*/, int32_t /*baud*/) override {
    Close();
    handle_ = Mwic_auto_init(Narrow<int16_t>(int64_t{ReadReaderPort()} - 1), kBaud);
  }

  void Close() noexcept override {
    if (IsOpen()) Mwic_ic_exit(std::exchange(handle_, 0));
  }

  bool IsOpen() const override { return handle_ != 0; }

  CardResult Read(ImageSpan buffer, int32_t start, int32_t length, CardKind kind) override {
    if (kind == CardKind::kAt24c02) return Transfer(Mwic_srd_24c02, start, length, buffer.data());
    if (kind == CardKind::kSle4442) return Transfer(Mwic_srd_4442, start, length, buffer.data());
    return VORN_CARD_FAILED;
  }

  CardResult Write(ImageView buffer, int32_t start, int32_t length, CardKind kind) override {
    if (kind != CardKind::kAt24c02) return VORN_CARD_FAILED;
    return Transfer(Mwic_swr_24c02, start, length, buffer.data());
  }

  CardResult WriteWithPassword(ImageView buffer, int32_t start, int32_t length,
                               const Password& password, CardKind kind,
                               const CodeShown* /*shown*/) override {
    if (kind != CardKind::kSle4442 || !std::in_range<int16_t>(start)) return VORN_CARD_FAILED;
    if (Mwic_csc_4442(handle_, kCodeSize, password.data()) != 0) return VORN_CARD_REFUSED;
    return Transfer(Mwic_swr_4442, start, length, buffer.data()) == 0 ? VORN_CARD_DONE
                                                                      : VORN_CARD_FAILED;
  }

  CardResult ChangePassword(const Password& from, const Password& to, CardKind kind) override {
    if (kind != CardKind::kSle4442) return VORN_CARD_NOT_CHANGED;
    if (Mwic_csc_4442(handle_, kCodeSize, from.data()) != 0) return VORN_CARD_REFUSED;
    return Mwic_wsc_4442(handle_, kCodeSize, to.data()) == 0 ? VORN_CARD_DONE
                                                             : VORN_CARD_NOT_CHANGED;
  }

 private:
  template <class Function, class Byte>
  CardResult Transfer(Function function, int32_t start, int32_t length, Byte* bytes) const {
    if (!std::in_range<int16_t>(start)) return VORN_CARD_FAILED;
    return function(handle_, static_cast<int16_t>(start), static_cast<int16_t>(length), bytes);
  }

  int32_t handle_ = 0;
};

}  // namespace

std::unique_ptr<Transport> MakeMwicTransport() { return std::make_unique<MwicTransport>(); }

}  // namespace vorn::cardlib
