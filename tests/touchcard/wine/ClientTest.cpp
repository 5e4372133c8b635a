// The registered DLL under its three kinds of client: compiled, late-bound and scripted.
#include <algorithm>
#include <string>
#include <thread>

#include "com/Marshal.h"
#include "platform/System.h"
#include "simulator/cards/TouchMemory.h"
#include "simulator/readers/OneWireAdapter.h"
#include "tests/support/Support.h"
#include "touchcard/win32/TessmeterInterface.h"

namespace vorn::touchcard {
namespace {

using com::Bstr;
using com::Check;
using com::Ptr;

DWORD Execute(std::wstring command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  DWORD status = -1;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return status;
}

Ptr<_Tessmeter> NewMeter() {
  Ptr<_Tessmeter> meter;
  Check(CoCreateInstance(kTessmeterClsid, nullptr, CLSCTX_INPROC_SERVER, kTessmeterIid,
                         meter.ReceiveVoid()));
  return meter;
}

// The result of a member whose last argument receives it.
template <class Result = VARIANT_BOOL>
Result Call(const Ptr<_Tessmeter>& meter, auto member, auto... arguments) {
  Result result{};
  Check((meter.Get()->*member)(arguments..., &result));
  return result;
}

std::wstring Text(const Ptr<_Tessmeter>& meter, auto property) {
  Bstr text;
  *text.Receive() = Call<BSTR>(meter, property);
  return std::wstring(com::View(text.Get()));
}

class Client : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(Execute(L"regsvr32 /s Tessmeter.dll"), 0u); }

  static void TearDownTestSuite() {
    CLSID clsid{};
    EXPECT_EQ(Execute(L"regsvr32 /s /u Tessmeter.dll"), 0u);
    EXPECT_TRUE(FAILED(CLSIDFromProgID(L"TessmeterProject.Tessmeter", &clsid)));
  }

  platform::ComScope com_;
};

TEST_F(Client, SellsThroughTheVtable) {
  const auto& record = sim::Slot().Insert<sim::DS1991>().subkeys[0].data;
  {
    const Ptr meter = NewMeter();
    Bstr code(L"1234567\xFF"), type(L"E");
    BSTR texts[] = {code.Get(), type.Get()};
    SHORT size = 15, amount = 5;
    ASSERT_EQ(Call(meter, &_Tessmeter::InitControl), VARIANT_TRUE);
    EXPECT_TRUE(Call(meter, &_Tessmeter::WriteNewMeter, type.Get(), size, code.Get(), SHORT{3},
                     SHORT{20}, SHORT{4}));
    EXPECT_EQ(AsText(record).substr(0, 17), "K3K20Q10000001T4N");
    EXPECT_TRUE(Call(meter, &_Tessmeter::WriteUserCard, code.Get()));
    EXPECT_TRUE(Call(meter, &_Tessmeter::SaleWater, &amount));
    EXPECT_TRUE(Call(meter, &_Tessmeter::SaleWater, &amount));
    EXPECT_EQ(amount, 10);
    amount = 3;
    EXPECT_TRUE(Call(meter, &_Tessmeter::DeleteWater, &texts[0], &texts[1], &size, &amount));
    EXPECT_TRUE(Call(meter, &_Tessmeter::ReadCard));
    EXPECT_EQ(Call<SHORT>(meter, &_Tessmeter::get_CardWater), 7);
    EXPECT_EQ(Text(meter, &_Tessmeter::get_MeterType), L"水量卡");
    EXPECT_EQ(Text(meter, &_Tessmeter::get_MeterCode), L"1234567\xFF");
    EXPECT_TRUE(Call(meter, &_Tessmeter::WriteTM_BatteryCard));
    EXPECT_EQ(AsText(record).substr(0, 5), "B10D ");
  }
  EXPECT_TRUE(sim::TouchReader().sessions.empty());
}

TEST_F(Client, EachThreadHasAnEngineOfItsOwn) {
  sim::Slot().Insert<sim::DS1961>();
  const Ptr meter = NewMeter();
  ASSERT_TRUE(Call(meter, &_Tessmeter::InitControl));
  EXPECT_TRUE(Call(NewMeter(), &_Tessmeter::WriteTM_AuditCard));
  std::thread([] {
    const platform::ComScope com;
    const Ptr other = NewMeter();
    EXPECT_FALSE(Call(other, &_Tessmeter::ReadCard));
    EXPECT_EQ(Text(other, &_Tessmeter::get_ErrorInfo), L"动态连接库文件丢失");
  }).join();
  EXPECT_TRUE(Call(meter, &_Tessmeter::ReadCard));
  EXPECT_EQ(Text(meter, &_Tessmeter::get_MeterType), L"稽核卡");
}

TEST_F(Client, AThreadCanEndAfterTheDllWasUnloaded) {
  std::thread([] {
    const platform::ComScope com;
    SHORT amount = 1;
    sim::Slot().Insert<sim::DS1991>();
    {
      const Ptr meter = NewMeter();
      EXPECT_TRUE(Call(meter, &_Tessmeter::InitControl));
      EXPECT_FALSE(Call(meter, &_Tessmeter::SaleWater, &amount));
    }
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_EQ(GetModuleHandleW(L"Tessmeter.dll"), nullptr);
  }).join();
}

TEST_F(Client, AMissingIBFS32IsAnAnswerOrAFailedCall) {
  const Ptr meter = NewMeter();
  std::wstring path(32768, L'\0');
  GetEnvironmentVariableW(L"PATH", path.data(), path.size());
  SetEnvironmentVariableW(L"PATH", L"C:\\nowhere");

  EXPECT_FALSE(Call(meter, &_Tessmeter::InitControl));
  EXPECT_EQ(Text(meter, &_Tessmeter::get_ErrorInfo), L"文件未找到: IBFS32.DLL");
  VARIANT_BOOL done = VARIANT_TRUE;
  EXPECT_EQ(meter->WriteUserCard(nullptr, &done), E_FAIL);
  EXPECT_FALSE(done);
  SetEnvironmentVariableW(L"PATH", path.c_str());
}

VARIANT ByReference(VARTYPE type, void* variable) {
  VARIANT argument{};
  argument.vt = type | VT_BYREF;
  argument.byref = variable;
  return argument;
}

TEST_F(Client, TheDriverTakesArraysAndOptionalArguments) {
  const auto& memory = sim::Slot().Insert<sim::DS1961>().memory;
  const Ptr meter = NewMeter();
  ASSERT_TRUE(Call(meter, &_Tessmeter::InitControl));
  CLSID clsid{};
  Ptr<IDispatch> driver;
  Check(CLSIDFromProgID(L"TessmeterProject.TM1961", &clsid));
  Check(
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, driver.ReceiveVoid()));

  const auto invoke = [&](DISPID id, std::vector<VARIANT> arguments) {
    std::ranges::reverse(arguments);
    DISPPARAMS parameters{arguments.data(), nullptr, arguments.size(), 0};
    com::Variant result;
    Check(driver->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr));
    return com::TextOf(result);
  };
  const com::Variant code("12345678"), record("25N"), password("password");
  const VARIANT session = ByReference(VT_I4, &sim::TouchReader().last_session);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 129);
  const VARIANT buffer = ByReference(VT_ARRAY | VT_UI1, &array);
  const auto bytes = [&] { return com::Marshal<Bytes>::Load(array); };
  BSTR com_info = nullptr;

  invoke(0x60030008, {session, com::Variant(int32_t{0x33})});
  EXPECT_EQ(invoke(0x60030001, {session, code, record, ByReference(VT_BSTR, &com_info), password}),
            "0");
  EXPECT_EQ(com::View(com_info), L"        ");
  EXPECT_EQ(invoke(0x6003000c, {session, buffer}), "0");
  EXPECT_EQ(test::Dump(bytes()), test::Dump(memory) + " 00");
  invoke(0x60030015, {buffer, password});
  EXPECT_EQ(test::Dump(bytes(), 32, 3), "32 35 4E");
  invoke(0x6003000f, {record, buffer});
  EXPECT_EQ(invoke(0x60030011, {buffer}), "32 35 4E ");
  SafeArrayDestroy(array);
  SysFreeString(com_info);
}

// What IDispatch::Invoke answers for a call with these arguments, first to last, and the index
// that it gives of the wrong one (0xDEAD where it gives none).
std::pair<HRESULT, UINT> Refusal(IDispatch* object, DISPID member, std::vector<VARIANT> arguments) {
  std::ranges::reverse(arguments);
  DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  UINT bad_argument = 0xDEAD;
  com::Variant result;
  const HRESULT answer = object->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result,
                                        nullptr, &bad_argument);
  return {answer, bad_argument};
}

// No parameter takes an array of numbers. COM counts the arguments from the last, and a caller that
// leaves an optional one out is told the place of the wrong one among those that it gave.
TEST_F(Client, AWrongArgumentIsNamedByItsPlaceAmongTheCallersOwn) {
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 2);
  VARIANT wrong{};
  wrong.vt = VT_ARRAY | VT_I4;
  wrong.parray = numbers;
  const com::Variant type("E"), code("12345678"), text("x"), size(int32_t{15}), water(int32_t{5});
  const std::vector<VARIANT> opening{type, size, code, water, water, water};
  const Ptr meter = NewMeter();
  for (size_t place = 0; place < opening.size(); ++place) {
    std::vector<VARIANT> arguments = opening;
    arguments[place] = wrong;
    EXPECT_EQ(Refusal(com::Query<IDispatch>(meter.Get()).Get(), 0x6003000e, arguments),
              std::pair(DISP_E_TYPEMISMATCH, static_cast<UINT>(opening.size() - 1 - place)))
        << "WriteNewMeter, argument " << place;
  }

  CLSID clsid{};
  Ptr<IDispatch> driver;
  Check(CLSIDFromProgID(L"TessmeterProject.TM1961", &clsid));
  Check(
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, driver.ReceiveVoid()));
  LONG session = 0;
  BSTR texts[3] = {};
  // WriteTMData without the date that may be left out.
  const std::vector<VARIANT> writing{ByReference(VT_I4, &session), ByReference(VT_BSTR, &texts[0]),
                                     ByReference(VT_BSTR, &texts[1]),
                                     ByReference(VT_BSTR, &texts[2]), text};
  for (size_t place = 0; place < writing.size(); ++place) {
    std::vector<VARIANT> arguments = writing;
    arguments[place] = wrong;
    EXPECT_EQ(Refusal(driver.Get(), 0x60030001, arguments),
              std::pair(DISP_E_TYPEMISMATCH, static_cast<UINT>(writing.size() - 1 - place)))
        << "WriteTMData, argument " << place;
  }
  // A reference to a number of another width.
  SHORT narrow = 0;
  EXPECT_EQ(Refusal(driver.Get(), 0x60030001,
                    {ByReference(VT_I2, &narrow), writing[1], writing[2], writing[3], text}),
            std::pair(DISP_E_TYPEMISMATCH, 4u));
  SafeArrayDestroy(numbers);
}

// The script host reads its settings from its own folder. As the guide tells, a copy of it beside
// the test's settings finds them there, and the test starts it before the one of Windows.
void CopyScriptHostHere() {
  std::wstring folder(MAX_PATH, L'\0');
  folder.resize(GetSystemDirectoryW(folder.data(), MAX_PATH));
  ASSERT_TRUE(CopyFileW((folder + L"\\cscript.exe").c_str(), L"cscript.exe", FALSE));
}

// The script host has a simulated reader of its own, with no card on it.
TEST_F(Client, AScriptCallsMembersByTheirNames) {
  CopyScriptHostHere();
  test::SaveSettings("Client.js", R"js(
    var checks = 0;
    function expect(holds) { ++checks; if (!holds) WScript.Quit(checks); }
    function create(name) { return new ActiveXObject("TessmeterProject." + name); }
    function failure(call) { try { call(); } catch (error) { return error.description || "?"; } }

    var meter = create("Tessmeter");
    meter.CardWater = 12;
    expect(meter.CardWater === 12 && meter.InitControl() === true);
    expect(meter.SaleWater(5) === false && meter.ErrorInfo == "读卡失败，请重试！");

    var card = create("TMCard");
    expect(card.读卡() === false && card.Informatiom == "动态连接库文件丢失" && card.卡型号 == -1);
    expect(card.写水量卡(100000, false) === false);
    card.系统授权代码 = "87654321";
    card.银行数据串分析(card.生成银行数据串(25, true));
    expect(card.卡的类型 == "水量卡" && card.卡内水量 == "25" && card.过零响应命令 === true);
    expect(failure(function() { card.银行数据串分析("C"); }) == "无效的过程调用或参数");

    var cipher = create("CryptString");
    cipher.AboutInf();
    expect(cipher.Decrypt(cipher.生成约定密码(), true) == "qmrwb-53");
    expect(cipher.Decrypt(cipher.生成随机密码(), true) != cipher.Decrypt(cipher.生成随机密码(), true));
    expect(failure(function() { create("MeterCardInfo"); }));
    WScript.Quit(100);
  )js");
  EXPECT_EQ(Execute(L"cscript //nologo Client.js"), 100u) << "the number of the failed check";
}

// Calls that a script gets wrong end in errors that it catches, and it goes on to its end. The
// script prints nothing: Wine's script host overruns its buffer when it prints Chinese text.
TEST_F(Client, AScriptRunsToItsEndPastArgumentsOfTheWrongType) {
  CopyScriptHostHere();
  test::SaveSettings("Wrong.js", R"js(
    var checks = 0;
    function expect(holds) { ++checks; if (!holds) WScript.Quit(checks); }
    function failure(call) { try { call(); } catch (error) { return error.number >>> 0; } }

    var meter = new ActiveXObject("TessmeterProject.Tessmeter");
    expect(meter.InitControl() === true);
    meter.ErrorInfo = "";
    expect(meter.WriteNewMeter("E", 15, "1234", 5, 10, 0) === false);
    expect(meter.ErrorInfo == "读卡失败，请重试！");
    meter.ErrorInfo = "";
    expect(failure(function() { meter.WriteNewMeter("E", "x", "12345678", 5, 10, 0); }) ==
           0x80020005);
    expect(failure(function() { meter.WriteNewMeter("E", 15, "12345678", 5, 40000, 0); }) ==
           0x8002000A);
    expect(failure(function() { meter.CardWater = "x"; }) == 0x80020005);
    expect(meter.ErrorInfo === "" && meter.CardWater === 0);
    expect(meter.SaleWater(5) === false && meter.ErrorInfo == "读卡失败，请重试！");
    WScript.Quit(100);
  )js");
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(Execute(L"cscript //nologo Wrong.js"), 100u) << "the number of the failed check";
  }
}

}  // namespace
}  // namespace vorn::touchcard
