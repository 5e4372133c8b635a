// Many mixed calls into the built libraries, as a sales counter makes them in a long day: what they
// leave behind in handles and memory, and what a sale through the control costs in processor time.
#include <windows.h>

#include <psapi.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/wine/ProcessorTime.h"
#include "include/VornMeter.h"
#include "include/keldll.h"
#include "include/kestcard.h"
#include "include/tagrd32.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/T5557.h"
#include "simulator/cards/TouchMemory.h"
#include "tests/control/wine/Host.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using X = IVornMeterX;

constexpr int kWarmUp = 1000;
constexpr int kCalls = 10000;
constexpr int kSales = 200;
constexpr int kControlEvery = 20;
constexpr int kTouchEvery = 250;
constexpr size_t kMostGrowth = 1 << 20;
constexpr Milliseconds kCloseCommPause{40};
constexpr double kMostShareOfPause = 0.05;

void Check(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("Failed: ") + what);
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof(counters));
  return counters.PrivateUsage;
}

DWORD Handles() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
}

// The card library's own calls in the mix. It makes its global reader as it loads, with the reader
// type of that moment, so it is loaded only once the settings are in place.
struct CardLibrary {
  decltype(&GetCardData) get_card_data;
  decltype(&ReadPubData) read_pub_data;
  decltype(&SetCardData) set_card_data;
  decltype(&OpenComm) open_comm;
  decltype(&CloseComm) close_comm;
};

template <class Function>
Function Bound(HMODULE library, const char* name) {
  const auto function =
      reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  Check(function != nullptr, name);
  return function;
}

CardLibrary LoadCardLibrary() {
  const HMODULE library = LoadLibraryW(L"VornMeter.dll");
  Check(library != nullptr, "loading VornMeter.dll");
  return {Bound<decltype(&GetCardData)>(library, "GetCardData"),
          Bound<decltype(&ReadPubData)>(library, "ReadPubData"),
          Bound<decltype(&SetCardData)>(library, "SetCardData"),
          Bound<decltype(&OpenComm)>(library, "OpenComm"),
          Bound<decltype(&CloseComm)>(library, "CloseComm")};
}

// A request for one meter, as a billing program sends it.
std::string Request(const char* card, const char* meter) {
  return std::string(R"({"VendorID":)") + card +
         R"(,"MeterCount":1,"ThisCount":1,"ICMeter":[{"MetOrder":1,"MeterCode":"M1",)" + meter +
         R"(,"TradeTimes":1,"AlertLevel1":5,"AlertLevel2":2,"Met_Const":0,"CurrentLoad":0,)"
         R"("Multiply":1,"Surplus":0,"HoardQty":0,"Overdraft":0,"LastBuyTime":"","Runstats":0,)"
         R"("WriteKey":""}]})";
}

// The own family's card, and a touch-memory card, through the control.
const std::string kOwnRead =
    Request(R"(1,"SysCode":"7","CardID":"001-0000012345")",
            R"("HeadID":203,"iOpert":2,"isInsert":0,"LastBuyQty":0,"TotalDosage":0)");
const std::string kTouchRead =
    Request(R"(10,"SysCode":"7","CardID":"12345678")",
            R"("HeadID":280,"iOpert":2,"isInsert":1,"LastBuyQty":0,"TotalDosage":0)");
const std::string kOwnSale =
    Request(R"(1,"SysCode":"7","CardID":"001-0000012345")",
            R"("HeadID":203,"iOpert":1,"isInsert":0,"LastBuyQty":10,"TotalDosage":10)");

// A success answers with the request and its result; a failure with an envelope alone.
bool Succeeded(const std::string& answer) {
  return answer.find(R"("Result":1)") != std::string::npos;
}

// The texts of keldll's image answers, which it keeps for the life of the process.
size_t kept_image_bytes = 0;

std::vector<std::function<void()>> MixedCalls(const CardLibrary& card) {
  return {
      [&card] {
        std::array<uint8_t, VORN_IMAGE_SIZE> image{};
        image[6] = 0x0D;
        Check(card.get_card_data(image.data()) == VORN_OK, "GetCardData");
        TPubData pub{};
        pub.MeterType = 203;
        card.read_pub_data(VORN_PORT_MEMORY, &pub, 0);
      },
      [&card] {
        TWData water{};
        water.MeterType = 203;
        water.AreaCode = 7;
        water.CardType = 1;
        water.UserNo = 12345;
        water.Slot = 1;
        std::array<uint8_t, VORN_IMAGE_SIZE> image{}, psc{};
        card.set_card_data(nullptr, &water, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, image.data(), psc.data());
      },
      [] {
        char build[] = "CZFX#0|KX#3|YEAR#13|MONTH#11|DAY#20|";
        const char* answer = keldll(build);
        Check(std::strncmp(answer, "PYL1#", 5) == 0, "keldll build");
        kept_image_bytes += std::strlen(answer) + 1;
      },
      [] {
        std::string decode =
            "CZFX#1|DKSJ1#00010D0B140300000000000000000062000000000000000000000000000000|";
        keldll(decode.data());
      },
      [] {
        sim::Slot().Insert<sim::T5557>().Protect(Hex("31 47 15 93"));
        std::array<char, 64> kind{}, number{}, state{};
        int32_t count = 0, amount = 0, hoard = 0, alarm = 0, surplus = 0, used = 0;
        readcard(1, kind.data(), number.data(), &count, &amount, &hoard, &alarm, &surplus, &used,
                 state.data());
      },
      [] {
        std::array<uint8_t, 8> bytes{};
        char text[] = "0123456789ABCDEF";
        asc_hex(text, bytes.data(), 8);
        hex_asc(bytes.data(), text, 8);
      },
      [] {
        sim::Slot().Insert<sim::Sle4442>();
        AskNewControl(&X::ReadCard_ID, kOwnRead);
      },
      [] {
        sim::Slot().Insert<sim::DS1991>();
        AskNewControl(&X::ReadCard, kTouchRead);
      },
  };
}

// The control's calls wait for the reader, a touch-memory card for a second, so they come less
// often than the others.
void Call(const std::vector<std::function<void()>>& calls, int i) {
  if (i % kTouchEvery == 0) return calls[calls.size() - 1]();
  if (i % kControlEvery == 0) return calls[calls.size() - 2]();
  calls[i % (calls.size() - 2)]();
}

bool CallsLeaveNothing(const CardLibrary& card) {
  const auto calls = MixedCalls(card);
  for (int i = 0; i < kWarmUp; ++i) Call(calls, i);
  const DWORD handles = Handles();
  const size_t memory = PrivateBytes();
  const size_t kept = kept_image_bytes;
  for (int i = 0; i < kCalls; ++i) Call(calls, i);
  const long handle_growth = static_cast<long>(Handles()) - static_cast<long>(handles);
  const double growth = static_cast<double>(PrivateBytes()) - static_cast<double>(memory) -
                        static_cast<double>(kept_image_bytes - kept);
  std::printf(
      "%d mixed calls: %+ld handles, %+.0f KiB of memory beyond keldll's %zu KiB of image "
      "texts; the limits are 0 and %zu KiB\n",
      kCalls, handle_growth, growth / 1024, (kept_image_bytes - kept) / 1024, kMostGrowth / 1024);
  return handle_growth <= 0 && growth < kMostGrowth;
}

// A reader library that answers at once, so that all but the pause of CloseComm is our own work.
// One control, as a billing program embeds it, sells again and again.
bool SaleCostsLittle() {
  const com::Ptr<IVornMeterX> control = NewControl();
  const com::Variant request(kOwnSale);
  const auto sell = [&] {
    sim::Slot().Insert<sim::Sle4442>();
    com::Variant answer;
    com::Check(control.Get()->WriteCard(request, &answer));
    Check(Succeeded(com::TextOf(answer)), "a sale");
  };
  sell();
  const Milliseconds before = ProcessorTime();
  for (int i = 0; i < kSales; ++i) sell();
  const Milliseconds each = (ProcessorTime() - before) / kSales;
  const double share = each / kCloseCommPause;
  std::printf(
      "A one-meter JSON sale through the control: %.2f ms of processor time, %.1f%% of the "
      "%.0f ms that CloseComm waits; the limit is %.0f%%\n",
      each.count(), 100 * share, kCloseCommPause.count(), 100 * kMostShareOfPause);
  return share <= kMostShareOfPause;
}

}  // namespace
}  // namespace vorn::test

int main() {
  using namespace vorn::test;
  try {
    OleInitialize(nullptr);
    SaveSettings("VornSystem.ini", "[读卡器设置]\r\n读卡器类型=4\r\n");
    SaveSettings("XSystem.ini", "[读卡器设置]\r\n读卡器0端口=1\r\n读卡器6端口=1\r\n");
    const CardLibrary card = LoadCardLibrary();
    // On the simulated contact reader, OpenComm opens no port. A reader of another type would be
    // opened on COM1, which leads to nothing.
    Check(card.open_comm(1) == VORN_OK && card.close_comm() == VORN_OK,
          "the card library's reader, as the settings name it");
    Check(CallEntryPoint("DllRegisterServer") == S_OK, "registering Cardix");
    Check(CallEntryPoint("DllRegisterServer", L"Tessmeter.dll") == S_OK, "registering Tessmeter");
    const bool sale = SaleCostsLittle();
    const bool calls = CallsLeaveNothing(card);
    OleUninitialize();
    return sale && calls ? 0 : 1;
  } catch (const std::exception& error) {
    std::puts(error.what());
    return 1;
  }
}
