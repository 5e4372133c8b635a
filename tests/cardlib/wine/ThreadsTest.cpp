// The built library under threads that Windows made, and under a modal window that dispatches the
// host's messages during a call. It is loaded only after its settings, which it reads as it loads.
#include <windows.h>

#include <array>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "com/Description.h"
#include "com/Owners.h"
#include "include/VornMeter.h"
#include "platform/System.h"
#include "simulator/Scripted.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/MwicReader.h"
#include "tests/support/InStep.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

std::string SampleKeys() {
  std::ifstream file(PROJECT_DIR "/settings/CardKeys.ini");
  return (std::ostringstream() << file.rdbuf()).str();
}

// Reader type 6, which asks the clerk for the kind of meter when it finds no card.
class BuiltLibrary {
 public:
  BuiltLibrary() {
    SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=6\n[系统参数]\n读卡模式=0\n");
    SaveSettings("CardKeys.ini", SampleKeys());
    module_ = LoadLibraryW(L"VornMeter.dll");
  }
  ~BuiltLibrary() { FreeLibrary(module_); }
  BuiltLibrary(const BuiltLibrary&) = delete;
  BuiltLibrary& operator=(const BuiltLibrary&) = delete;

  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  bool IsLoaded() const { return module_ != nullptr; }

 private:
  HMODULE module_;
};

using com::Variant;
using Composed = std::array<uint8_t, VORN_CARD_SIZE + 8>;

TEST(ThreadsOnWindows, EachComposedImageIsComposedFromItsOwnRecords) {
  for (int load = 0; load < 2; ++load) {
    const BuiltLibrary library;
    ASSERT_TRUE(library.IsLoaded());
    std::array<uint8_t, VORN_IMAGE_SIZE> factory{};
    std::ranges::copy(sim::Sle4442().memory, factory.begin());
    ASSERT_EQ(library.Find<decltype(GetCardData)>("GetCardData")(factory.data()), 0);
    auto* compose = library.Find<decltype(SetCardData)>("SetCardData");
    const auto composed = [&](int thread) {
      TWData rec{};
      rec.MeterType = 203;
      rec.AreaCode = 0x12;
      rec.CardType = 1;
      rec.UserNo = 0x1234 + thread;
      rec.Slot = 1;
      rec.WriteHeader = VORN_OPENING;
      rec.Amount = static_cast<float>(100 + thread);
      rec.AlertLevel1 = 20;
      rec.AlertLevel2 = 10;
      rec.TradeTimes = 3;
      Composed out{};
      const int32_t result = compose({}, &rec, {}, {}, {}, {}, {}, {}, {}, {}, {}, out.data(),
                                     out.data() + VORN_CARD_SIZE);
      return result == 0 ? out : Composed{};
    };
    std::vector<Composed> alone(kThreads);
    for (int thread = 0; thread < kThreads; ++thread) alone[thread] = composed(thread);
    ASSERT_NE(alone[0], Composed{});
    ASSERT_NE(alone[0], alone[1]);

    std::vector<int> wrong(kThreads);
    InStep(100,
           [&](int thread, int) { wrong[thread] += composed(thread) == alone[thread] ? 0 : 1; });
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  }
}

std::vector<int32_t> nested;

void CALLBACK CallInAndClose(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  HWND dialog = FindWindowW(nullptr, L"请选择所读卡型");
  if (dialog == nullptr) return;
  KillTimer(nullptr, timer);
  const BuiltLibrary library;
  TPubData pub{};
  pub.AreaCode = 1;
  nested = {library.Find<decltype(ReadPubData)>("ReadPubData")(VORN_PORT_OPENED, &pub, 1),
            library.Find<decltype(CloseComm)>("CloseComm")()};
  PostMessageW(dialog, WM_CLOSE, 0, 0);
}

TEST(ThreadsOnWindows, ACallFromAWindowMessageDuringACallIsRefused) {
  const Deadline deadline;
  const BuiltLibrary library;
  ASSERT_TRUE(library.IsLoaded());
  TPubData pub{};
  pub.AreaCode = 1;
  SetTimer(nullptr, 0, 50, CallInAndClose);
  EXPECT_EQ(library.Find<decltype(ReadPubData)>("ReadPubData")(VORN_PORT_OPENED, &pub, 1),
            VORN_TRANSFER_FAILED);
  EXPECT_EQ(nested, std::vector<int32_t>(2, VORN_CALL_IN_PROGRESS));
  EXPECT_EQ(library.Find<decltype(CloseComm)>("CloseComm")(), 0);
}

// The control, as a host that has not registered it makes one.
Variant CallControl(DISPID method, std::vector<VARIANT> arguments = {}) {
  const HMODULE module = LoadLibraryW(L"Cardix.ocx");
  const auto get_class = reinterpret_cast<decltype(&DllGetClassObject)>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  constexpr CLSID kControl = com::Guid("23f00cbb-5841-4203-ac52-82e7c7819d3d");
  com::Ptr<IClassFactory> factory;
  com::Ptr<IDispatch> control;
  Variant answer;
  if (get_class != nullptr &&
      SUCCEEDED(get_class(kControl, IID_IClassFactory, factory.ReceiveVoid()))) {
    factory->CreateInstance(nullptr, IID_IDispatch, control.ReceiveVoid());
  }
  DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  if (control) {
    control->Invoke(method, IID_NULL, 0, DISPATCH_METHOD, &parameters, &answer, nullptr, nullptr);
  }
  control = {};
  factory = {};
  FreeLibrary(module);
  return answer;
}

std::vector<std::string> control_answers;

void CALLBACK CallControlAndClose(HWND /*window*/, UINT /*message*/, UINT_PTR timer,
                                  DWORD /*time*/) {
  HWND dialog = FindWindowW(nullptr, L"请选择所读卡型");
  if (dialog == nullptr) return;
  KillTimer(nullptr, timer);
  const Variant contact_maker(R"({"VendorID":16})"), touch_maker(R"({"VendorID":10})");
  const auto said = [](const Variant& answer) {
    return std::to_string(answer.vt) + " " + com::TextOf(answer);
  };
  control_answers = {said(CallControl(0xDE)), said(CallControl(0xE3)),
                     said(CallControl(0xDC, {contact_maker})),
                     said(CallControl(0xDC, {touch_maker}))};
  PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// The control's methods that reach no card library of ours refuse alike.
TEST(ThreadsOnWindows, AControlMethodFromAWindowMessageDuringACallIsRefused) {
  const Deadline deadline;
  const platform::ComScope com;
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=1\n读卡器8端口=1\n");
  sim::MwicReader().port = 1;
  sim::Outside().Script("ICcard_dll.Init_com", 1);
  const BuiltLibrary library;
  ASSERT_TRUE(library.IsLoaded());
  TPubData pub{};
  pub.AreaCode = 1;
  SetTimer(nullptr, 0, 50, CallControlAndClose);
  EXPECT_EQ(library.Find<decltype(ReadPubData)>("ReadPubData")(VORN_PORT_OPENED, &pub, 1),
            VORN_TRANSFER_FAILED);
  EXPECT_EQ(control_answers,
            (std::vector<std::string>{"8 000", "3 -50",
                                      R"(8 {"Result" : -50,"Message" : "Read Card Error"})",
                                      R"(8 {"Result" : -50,"Message" : "Read Card Error"})"}));
  EXPECT_TRUE(sim::Outside().calls.empty());
}

}  // namespace
}  // namespace vorn::test
