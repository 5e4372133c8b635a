// The built library over Windows' own device calls.
#include <windows.h>

#include <array>
#include <numeric>

#include "include/VornMeter.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/meters/InfraredMeter.h"
#include "tests/support/wine/PluggedReader.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;
using Image = std::array<uint8_t, VORN_IMAGE_SIZE>;

// Each number reaches PluggedReader and also seeds the bytes that the first test writes, so each
// reader gets a different image.
constexpr int kReaders[] = {0, 3, 5};

int32_t Read(int reader, int32_t kind, int32_t length, Image& image) {
  const PluggedReader plugged(reader);
  return ReadCard(NullModem::kPort, kind, 32, length, image.data());
}

int32_t Write(int reader, int32_t kind, int32_t length, const Image& image) {
  const PluggedReader plugged(reader);
  // The remaining bytes are zero, since an aggregate's missing initializers are zeroed.
  const Image factory_code{0xFF, 0xFF, 0xFF};
  return WriteCard(NullModem::kPort, kind, 32, length, image.data(), factory_code.data());
}

TEST(Readers, WriteAndReadACardAndAMeter) {
  for (const int reader : kReaders) {
    const Bytes& card = sim::Slot().Insert<sim::Sle4442>().memory;
    for (const int32_t kind : {VORN_SLE4442, VORN_INFRARED_LONG}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " on reader " << reader);
      Image written{};
      // The 224 bytes that are sent run from `reader` to `reader` + 223, with no value twice, so a
      // byte that lands in the wrong place shows.
      std::iota(written.begin(), written.end(), reader);
      ASSERT_EQ(Write(reader, kind, 224, written), 0);
      const Bytes& held = kind == VORN_SLE4442 ? card : sim::InfraredMeter().memory;
      // Write starts at card address 32 but takes its data from the front of the image, hence the
      // two offsets.
      EXPECT_EQ(Dump(held, 32, 224), Dump(written, 0, 224));

      Image read{};
      ASSERT_EQ(Read(reader, kind, 224, read), 0);
      EXPECT_EQ(Dump(read, 0, 224), Dump(written, 0, 224));
    }
  }
}

TEST(Readers, ASilentOneTimesOutAndAMissingOneFails) {
  Image image{};
  for (const auto& [reader, timeout] : {std::pair{0, 2000ms}, {3, 1000ms}, {5, 1000ms}}) {
    SCOPED_TRACE(reader);
    sim::Faults().Inject(sim::Fault::kReplyLost, 0);
    const platform::Duration begun = platform::Elapsed();
    EXPECT_EQ(Read(reader, VORN_AT24C02, 8, image), -1);
    // Only a lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(platform::Elapsed() - begun, timeout);
    EXPECT_EQ(ReadCard(99, VORN_AT24C02, 0, 8, image.data()), -7);
  }
}

HWND Prompt() { return FindWindowW(L"TFrmCard", L"请按键"); }

// A timer callback gets no pointer of the caller's, so what it sees goes through these two
// globals.
RECT place;
bool on_top;

void CALLBACK LookAtPrompt(HWND /*host*/, UINT /*message*/, UINT_PTR /*timer*/, DWORD /*time*/) {
  // The timer also fires while no prompt is up. FindWindowW then gives null, and the last sighting
  // is kept.
  if (!IsWindowVisible(Prompt())) return;
  GetWindowRect(Prompt(), &place);
  on_top = (GetWindowLongW(Prompt(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

TEST(Prompt, StandsOverTheHostWhoseMessagesGoOnButWhoseQuitIsKept) {
  HWND host = CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 200, 601, 400, nullptr,
                            nullptr, nullptr, nullptr);
  // The timer ticks only if the host's messages are dispatched while Read waits for the key.
  // Without that, `place` stays all zero.
  SetTimer(host, 1, 50, LookAtPrompt);
  // The quit is already pending when Read starts, so a message loop inside it meets WM_QUIT and
  // has to leave it for the host.
  PostQuitMessage(42);
  sim::InfraredMeter().key_pressed_after = 1500ms;
  Image image{};
  EXPECT_EQ(Read(3, VORN_INFRARED_LONG, 8, image), 0);

  // The prompt is 223 by 42 and centred on the host: 100 + (601 - 223) / 2 = 289 and 200 + (400 -
  // 42) / 2 = 379.
  EXPECT_EQ((std::array{place.left, place.top, place.right, place.bottom}),
            (std::array{289L, 379L, 512L, 421L}));
  EXPECT_TRUE(on_top);
  EXPECT_EQ(Prompt(), nullptr);
  WNDCLASSW left_behind{};
  EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(L"VornMeter.dll"), L"TFrmCard", &left_behind));

  DestroyWindow(host);
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) continue;
  EXPECT_EQ(message.message, UINT{WM_QUIT});
  EXPECT_EQ(message.wParam, 42U);
}

}  // namespace
}  // namespace vorn::test
