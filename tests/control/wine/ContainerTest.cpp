// The control on a form, in the container that atl.dll offers.
#include <gmock/gmock.h>

#include <functional>

#include "com/Object.h"
#include "platform/Library.h"
#include "tests/control/wine/Host.h"

namespace vorn::test {
namespace {

using com::Ptr;
using com::Query;
using testing::ElementsAre;
using testing::IsEmpty;

enum : DISPID {
  kActivate = 0xC9,
  kClick,
  kCreate,
  kDblClick,
  kDestroy,
  kDeactivate,
  kKeyPress,
  kPaint
};

struct Sink : com::Implements<com::Object, IDispatch> {
  IUnknown* Find(REFIID iid) override { return iid == kEventsId ? this : nullptr; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* call, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    events.push_back(event);
    if (event == kKeyPress && call->rgvarg->vt == (VT_I2 | VT_BYREF)) key = *call->rgvarg->piVal;
    if (event == kClick && on_click) on_click();
    return S_OK;
  }

  std::vector<DISPID> Take() { return std::exchange(events, {}); }

  std::vector<DISPID> events;
  SHORT key = 0;
  std::function<void()> on_click;
};

HWND NewWindow(DWORD style, HWND parent) {
  return CreateWindowW(L"STATIC", L"", style | WS_VISIBLE, 0, 0, 200, 100, parent, nullptr, nullptr,
                       nullptr);
}

class Container : public Host {
 protected:
  void SetUp() override {
    Host::SetUp();
    control = NewControl();
    Query<IConnectionPointContainer>(control.Get())
        ->FindConnectionPoint(kEventsId, point.Receive());
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

    static const HWND frame = NewWindow(WS_POPUP, nullptr);
    form = NewWindow(WS_CHILD, frame);
    static const platform::Library atl("atl.dll");
    const auto attach =
        atl.Find<HRESULT __stdcall(IUnknown*, HWND, IUnknown**)>("AtlAxAttachControl");
    Ptr<IUnknown> container;
    ASSERT_EQ(attach(control.Get(), form, container.Receive()), S_OK);
    ASSERT_EQ(Query<IOleWindow>(control.Get())->GetWindow(&window), S_OK);
  }

  void TearDown() override {
    DestroyWindow(form);
    point = {};
    control = {};
    Host::TearDown();
  }

  void Click(int release_x = 5) const {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(release_x, 5));
  }

  Ptr<IVornMeterX> control;
  Ptr<IConnectionPoint> point;
  const Ptr<Sink> sink{new Sink};
  DWORD cookie = 0;
  HWND form = nullptr;
  HWND window = nullptr;
};

TEST_F(Container, FiresAllEightEvents) {
  EXPECT_EQ(GetParent(window), form);
  UpdateWindow(window);
  EXPECT_THAT(sink->Take(), ElementsAre(kCreate, kPaint));

  Click();
  Click(500);
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(window, WM_CHAR, 'k', 0);
  VARIANT_BOOL active = VARIANT_FALSE;
  control->get_Active(&active);
  EXPECT_EQ(active, VARIANT_TRUE);
  SetFocus(form);
  EXPECT_THAT(sink->Take(), ElementsAre(kActivate, kClick, kDblClick, kKeyPress, kDeactivate));
  EXPECT_EQ(sink->key, 'k');

  DestroyWindow(form);
  EXPECT_THAT(sink->Take(), ElementsAre(kDestroy));
}

TEST_F(Container, IsSilentWhileFrozenOrDisconnected) {
  sink->Take();
  Query<IOleControl>(control.Get())->FreezeEvents(TRUE);
  Click();
  EXPECT_THAT(sink->Take(), IsEmpty());
  Query<IOleControl>(control.Get())->FreezeEvents(FALSE);
  Click();
  EXPECT_THAT(sink->Take(), ElementsAre(kClick));
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  Click();
  EXPECT_THAT(sink->Take(), IsEmpty());
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

TEST_F(Container, SurvivesAHostThatClosesItsFormInAnEvent) {
  HRESULT could_unload = S_OK;
  sink->on_click = [&] {
    point->Unadvise(cookie);
    point = {};
    control = {};
    DestroyWindow(form);
    could_unload = CallEntryPoint("DllCanUnloadNow");
  };
  Click();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(could_unload, S_FALSE);
}

TEST_F(Container, ShowsItsPropertiesInItsWindowAndOnACanvas) {
  constexpr COLORREF kTeal = RGB(0, 128, 128);
  control->put_Color(kTeal);
  UpdateWindow(window);
  HDC screen = GetDC(window);
  EXPECT_EQ(GetPixel(screen, 100, 50), kTeal);
  EXPECT_EQ(GetPixel(screen, 199, 50), GetSysColor(COLOR_WINDOWFRAME));

  HDC canvas = CreateCompatibleDC(screen);
  SelectObject(canvas, CreateCompatibleBitmap(screen, 20, 20));
  const RECT area{5, 5, 15, 15};
  control->put_AxBorderStyle(0);
  EXPECT_EQ(OleDraw(control.Get(), DVASPECT_CONTENT, canvas, &area), S_OK);
  EXPECT_EQ(GetPixel(canvas, 5, 5), kTeal);
  EXPECT_NE(GetPixel(canvas, 4, 4), kTeal);

  control->put_Enabled(VARIANT_FALSE);
  control->put_Visible(VARIANT_FALSE);
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(Container, StaysAsItsContainerLeftItWhenAnotherPropertyChanges) {
  ShowWindow(window, SW_HIDE);
  EnableWindow(window, FALSE);
  control->put_Color(0);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_FALSE(IsWindowEnabled(window));
}

TEST_F(Container, CanBeHiddenAndActivatedAgain) {
  const Ptr object = Query<IOleObject>(control.Get());
  DWORD status = 0;
  object->GetMiscStatus(DVASPECT_CONTENT, &status);
  EXPECT_EQ(status, 0x12000U | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT);
  sink->Take();
  EXPECT_EQ(object->DoVerb(OLEIVERB_HIDE, nullptr, nullptr, 0, form, nullptr), S_OK);
  EXPECT_EQ(GetWindow(form, GW_CHILD), nullptr);
  EXPECT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, nullptr, 0, form, nullptr), S_OK);
  EXPECT_EQ(GetFocus(), GetWindow(form, GW_CHILD));
  EXPECT_TRUE(IsWindowVisible(GetFocus()));
  EXPECT_THAT(sink->Take(), ElementsAre(kDestroy, kCreate, kActivate));
}

}  // namespace
}  // namespace vorn::test
