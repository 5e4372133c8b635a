#include <array>
#include <map>
#include <string_view>
#include <tuple>

#include "com/Guard.h"
#include "com/Object.h"
#include "platform/win32/Wide.h"
#include "simulator/Scripted.h"
#include "simulator/readers/MwicReader.h"
#include "tests/control/Requests.h"
#include "tests/control/wine/Host.h"

namespace vorn::test {
namespace {

using com::Ptr;
using com::Query;
using com::Variant;
using Vtable = Host;

// The type and the text of a method's answer, as in "8 ok".
template <class... Slots>
std::string Answer(HRESULT (__stdcall IVornMeterX::*method)(Slots...), const auto&... arguments) {
  // An out parameter may hold anything at all.
  Variant answer;
  answer.vt = VT_BSTR;
  answer.lVal = 1;
  com::Check((NewControl().Get()->*method)(Variant(arguments)..., &answer));
  return std::to_string(answer.vt) + " " + com::TextOf(answer);
}

TEST_F(Vtable, EachSlotReachesItsMethod) {
  using X = IVornMeterX;
  const char* unlisted = R"({"VendorID":99,"MeterCount":0,"SysCode":"","CardID":"","ICMeter":[]})";
  EXPECT_EQ(Answer(&X::ReadCard, unlisted), R"(8 {"Result" : -17,"Message" : "FacID Error"})");
  EXPECT_EQ(Answer(&X::ReadCard_ID, unlisted), R"(8 {"Result" : -17,"Message" : "facID Error"})");
  EXPECT_EQ(Answer(&X::WriteCard, "<CardInfo"),
            "8 <Result ID=\"-1000\" Message=\"Data Error\"> \n\r </Result> ");
  EXPECT_EQ(Answer(&X::WriteFunctionCard, "<CardFunction"),
            "8 <Result ID=\"-1000\" Message=\"Data Error\"> \n\r </Result> ");
  EXPECT_EQ(Answer(&X::TestInOut, "ignored"), "0 ");

  CopyBytes(AsBytes(" Counter 7 "), sim::MwicReader().eeprom);
  EXPECT_EQ(Answer(&X::GetMacInfo), "8 Counter 7");

  sim::MwicReader().port = 0;
  EXPECT_EQ(Answer(&X::CheckReader), "8 000");
  EXPECT_TRUE(Answer(&X::BindUser, int64_t{5000000000}).starts_with("3 -"));
  EXPECT_TRUE(Answer(&X::GetBindUser).starts_with("20 -"));
  EXPECT_TRUE(Answer(&X::WriteCardNewArea, "103", 7).ends_with("Card Error\">\n\r</Result> "));

  sim::Outside().Script("ICcard_dll.Init_com", 5);
  EXPECT_EQ(Answer(&X::Mag_ReadCardID), "3 -5");
  sim::Outside().Script("ICcard_dll.Init_com", 1);
  sim::Outside().Script("ICcard_dll.Wcard", 1);
  EXPECT_EQ(Answer(&X::Mag_WriteCardID, "水42"), "3 1");
  EXPECT_TRUE(AsText(sim::Outside().Last("ICcard_dll.Wcard").arguments[0].bytes)
                  .starts_with("\xCB\xAE"
                               "42"));
  sim::Outside().Script("ICcard_dll.Rcard", [](const auto& arguments) {
    CopyBytes(AsBytes("\xCB\xAE"
                      "43"),
              arguments[0].memory);
    return 1;
  });
  EXPECT_EQ(Answer(&X::Mag_ReadCardID), "8 水43");
}

TEST_F(Vtable, BadArgumentsAreAnsweredOrFailWithErrorInformation) {
  const Ptr control = NewControl();
  Variant null;
  null.vt = VT_NULL;
  Variant answer;
  EXPECT_EQ(control->ReadCard(null, &answer), S_OK);
  EXPECT_EQ(com::TextOf(answer), R"({"Result" : -1000,"Message" : "Data Error"})");
  EXPECT_EQ(control->CheckReader(nullptr), E_POINTER);
  EXPECT_EQ(control->putref_Font(nullptr), E_INVALIDARG);

  answer = {};
  EXPECT_EQ(control->BindUser(Variant(std::string{'7', '\0', '1', '2'}), &answer),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(control->BindUser(Variant("twelve"), &answer), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(answer.vt, VT_EMPTY);
  Ptr<IErrorInfo> error;
  ASSERT_EQ(GetErrorInfo(0, error.Receive()), S_OK);
  com::Bstr text;
  error->GetSource(text.Receive());
  EXPECT_STREQ(text.Get(), L"VornMeter.VornMeterX");
  error->GetDescription(text.Receive());
  EXPECT_FALSE(com::View(text.Get()).empty());
  EXPECT_EQ(Query<ISupportErrorInfo>(control.Get())->InterfaceSupportsErrorInfo(kControlId), S_OK);
}

// What IDispatch::Invoke answers, with the arguments as DISPPARAMS lists them (the named ones
// first, then the others from the last), and the index that it gives of the wrong one (0xDEAD for
// none).
std::pair<HRESULT, UINT> Refusal(DISPID member, WORD flags, std::vector<VARIANT> arguments,
                                 std::vector<DISPID> names = {}) {
  DISPPARAMS parameters{arguments.data(), names.data(), static_cast<UINT>(arguments.size()),
                        static_cast<UINT>(names.size())};
  UINT bad_argument = 0xDEAD;
  Variant result;
  const HRESULT answer =
      Query<IDispatch>(NewControl().Get())
          ->Invoke(member, IID_NULL, 0, flags, &parameters, &result, nullptr, &bad_argument);
  return {answer, bad_argument};
}

TEST_F(Vtable, AWrongArgumentIsNamedByItsPlaceAmongTheCallersOwn) {
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 2);
  VARIANT wrong{};
  wrong.vt = VT_ARRAY | VT_I4;
  wrong.parray = numbers;
  const Variant area("7"), type("103");
  constexpr DISPID kPixelsPerInch = 0xCE;
  constexpr DISPID kWriteCardNewArea = 0xE2;
  EXPECT_EQ(Refusal(kPixelsPerInch, DISPATCH_PROPERTYPUT, {wrong}, {DISPID_PROPERTYPUT}),
            std::pair(DISP_E_TYPEMISMATCH, 0u));
  // A name that the method has no parameter for, in each place.
  EXPECT_EQ(Refusal(kWriteCardNewArea, DISPATCH_METHOD, {area, type}, {1, 9}),
            std::pair(DISP_E_PARAMNOTFOUND, 1u));
  EXPECT_EQ(Refusal(kWriteCardNewArea, DISPATCH_METHOD, {area, type}, {9, 0}),
            std::pair(DISP_E_PARAMNOTFOUND, 0u));
  EXPECT_EQ(Refusal(kWriteCardNewArea, DISPATCH_METHOD, {area, type}, {7}),
            std::pair(DISP_E_PARAMNOTFOUND, 0u));
  SafeArrayDestroy(numbers);
}

// A BSTR holds its length, and so may hold a NUL, where the parsers would stop reading.
TEST_F(Vtable, ARequestThatHoldsANulIsRefused) {
  using X = IVornMeterX;
  const std::string nul(1, '\0');
  const std::string json =
      R"({"VendorID":99,"MeterCount":0,"SysCode":"","CardID":"","ICMeter":[]})" + nul + "garbage";
  const std::string xml =
      R"(<CardInfo VendorID="99" ThisCount="0" MeterCount="0" SysCode="" CardID=""/>)" + nul +
      "<garbage";
  ASSERT_EQ(com::View(Variant(json).bstrVal).size(), json.size());
  EXPECT_EQ(Answer(&X::WriteCard, json), R"(8 {"Result" : -1000,"Message" : "Data Error"})");
  EXPECT_EQ(Answer(&X::ReadCard_ID, json), R"(8 {"Result" : -1000,"Message" : "DATA Error"})");
  EXPECT_EQ(Answer(&X::ReadCard, xml),
            "8 <Result ID=\"-1000\" Message=\"Data Error\"> \n\r </Result> ");
  EXPECT_EQ(Answer(&X::WriteFunctionCard, FunctionRequest(kJson, {{"VendorID", "16"}}) + nul),
            R"(8 {"Result" : -1000,"Message" : "Data Error"})");
}

// MSXML fails on a text of many megabytes, and would read a lone surrogate as a replacement
// character: neither reaches a parser.
TEST_F(Vtable, ARequestThatIsTooLongOrNoUnicodeIsRefused) {
  using X = IVornMeterX;
  constexpr size_t kLimit = size_t{1} << 20;
  const auto answer = [](RequestMethod method, std::wstring_view request) {
    Variant text;
    text.bstrVal = com::Bstr(request).Detach();
    text.vt = VT_BSTR;
    Variant answered;
    com::Check((NewControl().Get()->*method)(text, &answered));
    return com::TextOf(answered);
  };
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    const bool json = n == kJson;
    // Filled up to `size` bytes of UTF-8 with a value that the control ignores, of `filler` as far
    // as it goes.
    const auto padded = [json](std::string request, size_t size, std::string_view filler = "x") {
      const std::string start = json ? R"("Pad":")" : R"( Pad=")";
      const std::string end = json ? R"(",)" : R"(")";
      const size_t fill = size - request.size() - start.size() - end.size();
      std::string pad;
      pad.reserve(fill);
      while (pad.size() + filler.size() <= fill) pad += filler;
      pad.append(fill - pad.size(), 'x');
      return request.insert(json ? 1 : request.find(' '), start + pad + end);
    };
    // A Chinese character is three bytes of UTF-8, and one unit of UTF-16.
    constexpr std::string_view kChinese = "\xE4\xB8\xAD";
    const std::string card = CardRequest(n, {{"VendorID", "99"}, {"SysCode", "#"}});
    const std::string function = FunctionRequest(n, {{"VendorID", "16"}, {"SysCode", "#"}});
    for (const auto& [method, request, readable, message] :
         std::vector<std::tuple<RequestMethod, std::string, std::string, std::string>>{
             {&X::ReadCard, card, "-17", "Data Error"},
             {&X::WriteCard, card, "-17", "Data Error"},
             {&X::ReadCard_ID, card, "-17", "DATA Error"},
             {&X::WriteFunctionCard, function, "-1", "Data Error"}}) {
      const std::string refused =
          json ? R"({"Result" : -1000,"Message" : ")" + message + "\"}"
               : "<Result ID=\"-1000\" Message=\"" + message + "\"> \n\r </Result> ";
      EXPECT_EQ(IdOf(AskNewControl(method, request)), std::stoi(readable));
      EXPECT_EQ(IdOf(AskNewControl(method, padded(request, kLimit))), std::stoi(readable));
      EXPECT_EQ(AskNewControl(method, padded(request, kLimit + 1)), refused);
      EXPECT_EQ(IdOf(AskNewControl(method, padded(request, kLimit, kChinese))),
                std::stoi(readable));
      EXPECT_EQ(AskNewControl(method, padded(request, kLimit + 1, kChinese)), refused);
      std::wstring surrogate = platform::ToWide(request);
      surrogate[surrogate.find(L'#')] = L'\xD800';
      EXPECT_EQ(answer(method, surrogate), refused);
      surrogate.replace(surrogate.find(L'\xD800'), 1, L"\xD800\xDC00");
      EXPECT_EQ(IdOf(answer(method, surrogate)), std::stoi(readable));
    }
    EXPECT_EQ(AskNewControl(&X::ReadCard, padded(card, 64 * kLimit)),
              json ? R"({"Result" : -1000,"Message" : "Data Error"})"
                   : "<Result ID=\"-1000\" Message=\"Data Error\"> \n\r </Result> ");
  }
}

Ptr<IFont> FontOf(const Ptr<IVornMeterX>& control) {
  Ptr<IFontDisp> font;
  control->get_Font(font.Receive());
  return Query<IFont>(font.Get());
}

TEST_F(Vtable, AFontIsCopiedOrShared) {
  const Ptr source = NewControl();
  const Ptr copier = NewControl();
  const Ptr sharer = NewControl();
  const Ptr font = Query<IFontDisp>(FontOf(source).Get());
  FontOf(source)->put_Italic(TRUE);
  EXPECT_EQ(copier->put_Font(font.Get()), S_OK);
  EXPECT_EQ(sharer->putref_Font(font.Get()), S_OK);
  EXPECT_EQ(FontOf(copier)->IsEqual(FontOf(source).Get()), S_OK);
  EXPECT_NE(FontOf(copier).Get(), FontOf(source).Get());
  EXPECT_EQ(FontOf(sharer).Get(), FontOf(source).Get());
}

// One property of each type, and the size.
std::string Summary(const Ptr<IVornMeterX>& control) {
  com::Bstr caption;
  CY font_size{};
  OLE_COLOR color = 0;
  VARIANT_BOOL enabled = 0;
  LONG border = 0;
  SIZEL extent{};
  control->get_Caption(caption.Receive());
  FontOf(control)->get_Size(&font_size);
  control->get_Color(&color);
  control->get_Enabled(&enabled);
  control->get_AxBorderStyle(&border);
  Query<IOleObject>(control.Get())->GetExtent(DVASPECT_CONTENT, &extent);
  return (testing::Message() << caption.Get() << "," << font_size.int64 / 10000 << "," << enabled
                             << "," << border << "," << extent.cx << "x" << extent.cy << ","
                             << std::hex << color)
      .GetString();
}

constexpr char kDefaults[] = "VornMeterX,8,-1,1,25903x14896,8000000f";
constexpr char kChanged[] = "售水,12,0,2,1000x500,80000005";

Ptr<IVornMeterX> ChangedControl() {
  Ptr control = NewControl();
  SIZEL extent{1000, 500};
  control->put_Caption(com::Bstr(L"售水").Get());
  FontOf(control)->put_Size({.int64 = 120000});
  control->put_Color(0x80000005);
  control->put_Enabled(VARIANT_FALSE);
  control->put_AxBorderStyle(2);
  Query<IOleObject>(control.Get())->SetExtent(DVASPECT_CONTENT, &extent);
  return control;
}

TEST_F(Vtable, PropertiesSurviveAStreamAndADamagedOneChangesNothing) {
  Ptr<IStream> stream;
  CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive());
  ASSERT_EQ(Query<IPersistStreamInit>(ChangedControl().Get())->Save(stream.Get(), TRUE), S_OK);

  const Ptr control = NewControl();
  const Ptr stored = Query<IPersistStreamInit>(control.Get());
  stream->Seek({}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(stored->Load(stream.Get()), S_OK);
  EXPECT_EQ(stored->IsDirty(), S_FALSE);
  EXPECT_EQ(Summary(control), kChanged);
  FontOf(control)->put_Bold(TRUE);
  EXPECT_EQ(stored->IsDirty(), S_OK);

  ULARGE_INTEGER size{};
  stored->GetSizeMax(&size);
  for (; size.QuadPart-- > 0;) {
    const Ptr fresh = NewControl();
    stream->SetSize(size);
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    EXPECT_TRUE(FAILED(Query<IPersistStreamInit>(fresh.Get())->Load(stream.Get()))) << size.LowPart;
    ASSERT_EQ(Summary(fresh), kDefaults);
  }
}

TEST_F(Vtable, AStreamInAnotherLayoutDoesNotKeepTheHostsFormFromLoading) {
  Ptr<IStream> stream;
  CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive());
  stream->Write("VMX0 and more", 13, nullptr);
  stream->Seek({}, STREAM_SEEK_SET, nullptr);
  const Ptr control = ChangedControl();
  EXPECT_EQ(Query<IPersistStreamInit>(control.Get())->Load(stream.Get()), S_OK);
  EXPECT_EQ(Summary(control), kChanged);
}

TEST_F(Vtable, NamesAreFoundInAnyCase) {
  const wchar_t* names[] = {L"WRITECARDNEWAREA", L"AreaCode", L"other"};
  std::array<DISPID, 3> ids{};
  EXPECT_EQ(NewControl()->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 3, 0, ids.data()),
            DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids, (std::array<DISPID, 3>{0xE2, 1, DISPID_UNKNOWN}));
}

// Like the bag of a form file or a web page, it keeps all but objects as text.
struct TextBag : com::Implements<com::Object, IPropertyBag> {
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    return values.contains(name) ? VariantCopy(value, &values[name]) : E_INVALIDARG;
  }
  STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override {
    values[name] = com::Convert(*value, value->vt == VT_DISPATCH ? VT_DISPATCH : VT_BSTR);
    return S_OK;
  }

  std::map<std::wstring, Variant> values;
};

TEST_F(Vtable, PropertiesSurviveAStorageAndABag) {
  Ptr<IStorage> storage;
  ASSERT_EQ(StgCreateDocfile(nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                             0, storage.Receive()),
            S_OK);
  EXPECT_EQ(OleSave(Query<IPersistStorage>(ChangedControl().Get()).Get(), storage.Get(), TRUE),
            S_OK);
  Ptr<IVornMeterX> control;
  ASSERT_EQ(OleLoad(storage.Get(), kControlId, nullptr, control.ReceiveVoid()), S_OK);
  EXPECT_EQ(Summary(control), kChanged);

  const Ptr bag(new TextBag);
  const Ptr stored = Query<IPersistPropertyBag>(control.Get());
  EXPECT_EQ(stored->Load(bag.Get(), nullptr), S_OK);
  EXPECT_EQ(Summary(control), kDefaults);
  EXPECT_EQ(Query<IPersistPropertyBag>(ChangedControl().Get())->Save(bag.Get(), TRUE, TRUE), S_OK);
  bag->values[L"Enabled"] = Variant("False");
  EXPECT_EQ(stored->Load(bag.Get(), nullptr), S_OK);
  EXPECT_EQ(Summary(control), kChanged);
}

}  // namespace
}  // namespace vorn::test
