/*
 * Calls the control's request functions as its callers would and compares the answer text, the
 * dialogs and the calls that reached the card libraries and readers. The fixture scripts the card
 * library to succeed, so a test can start from a request that works and spoil one thing in it.
 * Settings live in XSystem.ini on the simulated machine, and what a test saves there holds for its
 * later calls. TakeCalls also empties the record of calls, so its place in a sequence decides
 * which calls a check covers.
 */
#include <cmath>
#include <tuple>

#include "control/Settings.h"
#include "control/Shell.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "simulator/Faults.h"
#include "simulator/Machine.h"
#include "simulator/readers/MwicReader.h"
#include "tests/control/shell/ScriptedCardLibrary.h"

namespace vorn::test {
namespace {

using namespace control;
using sim::Machine;
using sim::Outside;
using std::tuple;
using Texts = std::vector<std::string>;

using Shell = ScriptedCardLibrary;

// The ID tells how far a request got: vendor "x" is no number and gives -1000, vendors 0 and 99
// give -17, and vendor 1 reaches the library, whose -95 comes back unchanged. A function card for
// vendor 16 answers -1. The spelling of each message, such as "DATA Error" and "facID Error" from
// ReadCard_ID, is part of what is compared.
TEST_F(Shell, FailuresAreAnsweredInTheEnvelopeOfTheRequestsNotation) {
  using Method = std::string (*)(std::string_view);
  // A write meets this failure too, because it calls ReadPubData as well; it passes the same -95
  // on under its own message, "Write Card Error".
  Outside().Script("ReadPubData", -95);
  for (const Notation n : {kXml, kJson}) {
    const auto card = [n](const char* vendor) { return CardRequest(n, {{"VendorID", vendor}}); };
    const auto function = [n](const char* vendor) {
      return FunctionRequest(n, {{"VendorID", vendor}});
    };
    // The last two rows pass an empty list of meters, which is refused with -17 although the same
    // request with its usual meter is served.
    for (const auto& [method, request, id, message] :
         std::vector<tuple<Method, std::string, std::string, std::string>>{
             {control::ReadCard, card("x"), "-1000", "Data Error"},
             {control::WriteCard, card("x"), "-1000", "Data Error"},
             {ReadCard_ID, card("x"), "-1000", "DATA Error"},
             {WriteFunctionCard, function("x"), "-1000", "Data Error"},
             {control::ReadCard, card("0"), "-17", "FacID Error"},
             {control::WriteCard, card("99"), "-17", "FacID Error"},
             {ReadCard_ID, card("99"), "-17", "facID Error"},
             {WriteFunctionCard, function("16"), "-1", "Read Card Error"},
             {control::ReadCard, card("1"), "-95", "Read Card Error"},
             {control::WriteCard, card("1"), "-95", "Write Card Error"},
             {control::ReadCard, CardRequest(n, {}, {}), "-17", "Read Card Error"},
             {control::WriteCard, CardRequest(n, {}, {}), "-17", "Write Card Error"}}) {
      // The ID stands in quotes in XML and bare in JSON. The XML text has a space on both sides of
      // its "\n\r" and one at the very end, and the comparison holds them all fixed.
      EXPECT_EQ(method(request),
                n == kXml ? "<Result ID=\"" + id + "\" Message=\"" + message + "\"> \n\r </Result> "
                          : "{\"Result\" : " + id + ",\"Message\" : \"" + message + "\"}");
    }
  }
  // None of these failures may stop the caller with a dialog, unlike the values missing from XML
  // in TheCashierIsToldWhatAnXmlRequestLacks.
  EXPECT_EQ(Machine().dialogs, Texts{});
}

TEST_F(Shell, ARequestThatGivesAValueTwiceOpensNoReader) {
  // The second total differs from the first, 900 against 300, so serving the request would mean
  // picking one of two sums, whichever a parser happens to keep.
  for (const auto& [request, total, second] :
       {tuple(CardRequest(kJson, {}, {{{"TotalDosage", "300"}}}), R"("TotalDosage":300)",
              R"(,"TotalDosage":900)"),
        tuple(CardRequest(kXml, {}, {{{"TotalDosage", "300"}}}), "<TotalDosage>300</TotalDosage>",
              "<TotalDosage>900</TotalDosage>")}) {
    // The request is served as it stands, so the refusals below can come from the repeated value
    // alone. The TakeCalls that follows also clears the record for the check at the end.
    EXPECT_EQ(IdOf(control::WriteCard(request)), 1);
    EXPECT_NE(TakeCalls(), "");
    const std::string twice = InsertedAfter(request, total, second);
    EXPECT_EQ(IdOf(control::WriteCard(twice)), -1000);
    EXPECT_EQ(IdOf(control::ReadCard(twice)), -1000);
    EXPECT_EQ(TakeCalls(), "");
  }
}

// The parsers take a NUL for the end of the text, and would serve the request that stands before
// it.
TEST_F(Shell, ARequestThatHoldsANulOpensNoReader) {
  using Method = std::string (*)(std::string_view);
  using Places = std::vector<const char*>;
  // Built by count, because a string made from the literal "\0" would be empty.
  const std::string nul(1, '\0');
  Outside().Script("Writecard_Check", VORN_OK);
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    const bool json = n == kJson;
    // Inside a value and between members, of the card and of a meter.
    const Places card_places =
        json ? Places{R"("CardID":"001-00000)", R"("MeterCount":1,)", R"("TotalDosage":15)",
                      R"("iOpert":2,)"}
             : Places{R"(CardID="001-00000)", R"(MeterCount="1")", "<TotalDosage>15", "</iOpert>"};
    const Places function_places = json ? Places{R"("MeterCode":"M)", R"("CardFunc":2,)"}
                                        : Places{R"(MeterCode="M)", R"(CardFunc="2")"};
    const std::string card = CardRequest(n, {});
    for (const auto& [method, request, places, message] :
         std::vector<tuple<Method, std::string, Places, std::string>>{
             {control::ReadCard, card, card_places, "Data Error"},
             {control::WriteCard, card, card_places, "Data Error"},
             {ReadCard_ID, card, card_places, "DATA Error"},
             {WriteFunctionCard, FunctionRequest(n, {}), function_places, "Data Error"}}) {
      // This ends the test on failure: unless the unspoiled request is served, the refusals that
      // follow say nothing about the NUL.
      ASSERT_EQ(IdOf(method(request)), 1);
      EXPECT_NE(TakeCalls(), "");
      Texts refused;
      // Here the whole request stands before the NUL, so a parser that stopped there would find
      // nothing missing.
      for (const char* after : {"", "garbage", R"({"VendorID": 2})", "<garbage"}) {
        refused.push_back(request + nul + after);
      }
      for (const char* place : places) refused.push_back(InsertedAfter(request, place, nul));
      // The failure note starts 12 bytes before the NUL. With a NUL nearer the start of the text
      // the unsigned subtraction would wrap and substr would throw.
      for (const std::string& text : refused) {
        EXPECT_EQ(method(text),
                  json ? R"({"Result" : -1000,"Message" : ")" + message + "\"}"
                       : "<Result ID=\"-1000\" Message=\"" + message + "\"> \n\r </Result> ")
            << text.substr(text.find('\0') - 12);
        EXPECT_EQ(TakeCalls(), "");
      }
    }
  }
  EXPECT_EQ(Machine().dialogs, Texts{});
}

// No parser gets to read a text longer than a megabyte, nor one that is no UTF-8, as a COM string
// with a lone surrogate becomes; and a number that no card holds is refused as it is read.
TEST_F(Shell, RequestsThatNoParserShouldReadOpenNoReader) {
  using Method = std::string (*)(std::string_view);
  using Spoilers = std::vector<std::string>;
  // 1,048,576 bytes. A text of exactly this size is still read; one byte more is refused.
  constexpr size_t kLimit = size_t{1} << 20;
  // These three bytes spell U+D800, half of a surrogate pair, which valid UTF-8 may not encode.
  const std::string lone_surrogate = "\xED\xA0\x80";
  Outside().Script("Writecard_Check", VORN_OK);
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    const bool json = n == kJson;
    // Filled up to `size` bytes with a value that the control ignores.
    const auto padded = [json](std::string request, size_t size) {
      const std::string start = json ? R"("Pad":")" : R"( Pad=")";
      const std::string end = json ? R"(",)" : R"(")";
      // The arithmetic is unsigned, so `size` must be no less than the request plus the wrapping.
      // In JSON the wrapping takes 9 bytes: a request of 1,000 bytes padded to 1,048,576 gets
      // 1,047,567 times 'x'.
      const size_t fill = size - request.size() - start.size() - end.size();
      // In JSON the value goes right behind the opening brace and brings its own comma; in XML it
      // becomes an attribute at the first space.
      return request.insert(json ? 1 : request.find(' '), start + std::string(fill, 'x') + end);
    };
    const auto card = [n](const Keys& values, const Keys& meter = {}) {
      return CardRequest(n, values, {meter});
    };
    const auto function = [n](const Keys& changes) { return FunctionRequest(n, changes); };
    // The second text also lacks values whose absence from XML raises a dialog. As the test ends
    // without one, the size has to be checked before the values are looked for. Further down, C0
    // B1 is an overlong form of '1', and FF occurs nowhere in UTF-8.
    const Spoilers card_spoilers{
        padded(card({}), kLimit + 1),
        padded(card({{"VendorID", kAbsent}, {"ThisCount", kAbsent}}), kLimit + 1),
        padded(card({}), 64 * kLimit),
        card({{"SysCode", "7" + lone_surrogate}}),
        card({}, {{"MeterCode", "M\xC0\xB1"}}),
        card({{"CardID", "001-0000012345\xFF"}})};
    // These are well-formed numbers that a double can hold, so they are refused for their size:
    // -1e19, for one, lies below the range of a 64-bit integer.
    const Spoilers meter_spoilers{card({}, {{"TotalDosage", "1e308"}}),
                                  card({}, {{"LastBuyQty", "-1e19"}}),
                                  card({}, {{"fUseTotal", "1e300"}})};
    const Spoilers function_spoilers{
        padded(function({}), kLimit + 1), padded(function({{"VendorID", kAbsent}}), kLimit + 1),
        function({{"SysCode", "7" + lone_surrogate}}), function({{"HoardQty", "1e308"}})};
    for (const auto& [method, request, spoilers, message] :
         std::vector<tuple<Method, std::string, Spoilers, std::string>>{
             {control::ReadCard, card({}), card_spoilers, "Data Error"},
             {control::ReadCard, card({}), meter_spoilers, "Data Error"},
             {control::WriteCard, card({}), card_spoilers, "Data Error"},
             {control::WriteCard, card({}), meter_spoilers, "Data Error"},
             {ReadCard_ID, card({}), card_spoilers, "DATA Error"},
             {WriteFunctionCard, function({}), function_spoilers, "Data Error"}}) {
      // The padded copy shows that the extra value does no harm and that the limit itself is
      // allowed.
      for (const std::string& readable : {request, padded(request, kLimit)}) {
        EXPECT_EQ(IdOf(method(readable)), 1) << readable.size();
        EXPECT_NE(TakeCalls(), "");
      }
      for (const std::string& text : spoilers) {
        EXPECT_EQ(method(text),
                  json ? R"({"Result" : -1000,"Message" : ")" + message + "\"}"
                       : "<Result ID=\"-1000\" Message=\"" + message + "\"> \n\r </Result> ")
            << text.size() << ' ' << text.substr(0, 120);
        EXPECT_EQ(TakeCalls(), "");
      }
    }
  }
  EXPECT_EQ(Machine().dialogs, Texts{});
}

TEST_F(Shell, AFailureNeverLooksLikeASuccess) {
  // The library's 1 must not pass through as the ID, because 1 is the answer's mark of success; it
  // turns into -1.
  Outside().Script("WriteUserData", 1);
  EXPECT_EQ(IdOf(control::WriteCard(CardRequest(kXml, {}))), -1);

  // The read itself succeeds here. JSON has no way to write NaN, so the answer becomes a data
  // error.
  ScriptRead<TEData>("ReadEData", 0, [](TEData& rec) { rec.Surplus = NAN; });
  EXPECT_EQ(control::ReadCard(CardRequest(kJson, {})),
            R"({"Result" : -1000,"Message" : "Data Error"})");
}

// ReadCard_ID does without ThisCount in both notations, while ReadCard needs it in XML only. Of
// the three refusals the two in XML raise a dialog; the one in JSON is answered without.
TEST_F(Shell, TheCashierIsToldWhatAnXmlRequestLacks) {
  for (const Notation n : {kXml, kJson}) {
    EXPECT_EQ(IdOf(ReadCard_ID(CardRequest(n, {{"VendorID", kAbsent}}))), -1000);
    EXPECT_EQ(IdOf(ReadCard_ID(CardRequest(n, {{"ThisCount", kAbsent}}))), 1);
    EXPECT_EQ(IdOf(control::ReadCard(CardRequest(n, {{"ThisCount", kAbsent}}))),
              n == kXml ? -1000 : 1);
  }
  EXPECT_EQ(Machine().dialogs, (Texts{"提示: XML没有厂家标识！", "提示: XML没有表数量！"}));
}

TEST_F(Shell, PortsAreReadAgainAtEveryCall) {
  // Reader 1 gets a negative port, which loads as 0, the same as a reader without a line.
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=12\n读卡器1端口=-4\n读卡器9端口=5\n");
  const ReaderPortMap ports = LoadReaderPorts();
  EXPECT_EQ(ports, (ReaderPortMap{12, 0, 0, 0, 0, 0, 0, 0, 0, 5}));
  // PortIndex counts from 0, so port 5 becomes 4, but a port of 0 stays 0 and does not turn into
  // -1. PortOr gives its second argument for reader 7, which has no line.
  EXPECT_EQ(tuple(PortIndex(1).Port(ports), PortIndex(9).Port(ports), PortOr(7, 100).Port(ports)),
            tuple(0, 4, 100));

  const std::string detect = R"({"VendorID":0})";
  EXPECT_EQ(ReadCard_ID(detect),
            R"({"CardID":"001-0000012345","SysCode":"7","NewArea":"0","VendorID":"1","Result":1})");
  EXPECT_EQ(TakeCalls(), "OpenComm(12) ReadPubData(0) CloseComm()");

  // With the settings gone no reader is set, and detection answers an empty identity with Result
  // 1. A port map kept from the call before would still find the card.
  Machine().files.clear();
  EXPECT_EQ(ReadCard_ID(detect),
            R"({"CardID":"","SysCode":"","NewArea":"0","VendorID":"0","Result":1})");

  // Settings that cannot be read fail the call before a maker is chosen.
  Machine().locked_files.insert(platform::HostFilePath("XSystem.ini"));
  EXPECT_EQ(control::WriteCard(CardRequest(kJson, {})),
            R"({"Result" : -17,"Message" : "Write Card Error"})");
  // Vendor 99 otherwise gets "facID Error" from ReadCard_ID; the different message shows that the
  // settings failed first.
  EXPECT_EQ(ReadCard_ID(R"({"VendorID":99})"), R"({"Result" : -17,"Message" : "Read Card Error"})");
  // Function cards have no answer for this failure: the exception reaches the caller.
  EXPECT_ANY_THROW(WriteFunctionCard(FunctionRequest(kXml, {})));
  EXPECT_EQ(TakeCalls(), "");
}

TEST_F(Shell, TheDebugSwitchDumpsTheRequest) {
  const std::string dump = "c:\\WriteLog.txt";
  // Vendor 99 is refused, so the dump does not depend on the request being served.
  const std::string request = CardRequest(kJson, {{"VendorID", "99"}, {"MeterCount", "2"}},
                                          {{{"MeterCode", "表%1"}, {"Overdraft", "1.25"}}});
  control::ReadCard(request);
  EXPECT_FALSE(Machine().files.contains(dump));

  SaveSettings("XSystem.ini", "[系统参数]\ndebug=1\n");
  ReadCard_ID(request);
  EXPECT_FALSE(Machine().files.contains(dump));
  control::WriteCard(request);
  // The file is in GBK and is converted for the comparison. The '%' in the meter code must come
  // through as plain text. MeterCount says 2, yet the one meter given has the only block. The step
  // date shown, 1899/12/30, is day zero of OLE dates.
  EXPECT_EQ(platform::FromGbk(Machine().files[dump]),
            "VendorID : 99  iMeterCount : 2 iThisCount : 1 sSysCode: 7 sCardID : 001-0000012345 "
            "CardVersion : 1 \r\n"
            "MetOrder : 1  MeterCode : 表%1 iOpert : 2 HeadID: 103 Met_Const : 1600 CurrentLoad : "
            "8800 \r\n"
            "Multiply : 1  isInsert : 0 AlertLevel1 : 20.00 AlertLevel2: 10.00 TradeTimes : 3 "
            "LastBuyQty : 50 \r\n"
            "TotalDosage : 150.000  Surplus : 0.000 HoardQty : 0.000 Overdraft: 1.250  fUseTotal: "
            "0.000 \r\n"
            "MeterMode : 0  StepCycle : 0 Price1 : 0.0000 Price2: 0.0000 Price3: 0.0000 Price4: "
            "0.0000 \r\n"
            "Amount1 : 0  Amount2 : 0 Amount3 : 0 Amount4: 0 StepDateTime: 1899/12/30 0:00:00 "
            "ParamVersion: 0 \r\n");

  // With the switch on, a dump that cannot be written ends the call with an exception instead of
  // an answer.
  Machine().locked_files.insert(dump);
  EXPECT_ANY_THROW(control::ReadCard(request));
}

// An area and a code that are no numbers fall back to 103 and 1, and the port to 1 while reader 1
// has no line. The failure text also lacks the space that the success text has before its line
// break.
TEST_F(Shell, WriteCardNewArea) {
  EXPECT_EQ(WriteCardNewArea("x", "y"), "<Result ID=\"1\" Message=\"ok\"> \n\r </Result> ");
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=4\n");
  Outside().Script("WriteNewAreaCode", -3);
  EXPECT_EQ(WriteCardNewArea("101", "25"),
            "<Result ID=\"-3\" Message=\"Read Card Error\">\n\r</Result> ");
  EXPECT_EQ(Outside().Shown(),
            (Texts{"WriteNewAreaCode(1, 103, 1)", "WriteNewAreaCode(4, 101, 25)"}));
}

TEST_F(Shell, CheckReaderFindsOnlyAReaderThatIsThere) {
  sim::MwicReader().port = 12;
  EXPECT_EQ(CheckReader(), "000");
  // None of these names is COM12: one is a printer port, one has no number, and 65548 is 65536 +
  // 12, which a cut to 16 bits would turn into 12.
  Machine().serial_port_names = {"COM1", "LPT12", "COM", "COM65548", ""};
  EXPECT_EQ(CheckReader(), "000");
  Machine().serial_port_names.emplace_back("com12");
  EXPECT_EQ(CheckReader(), "100");
  EXPECT_EQ(sim::MwicReader().open_handle, 0);
}

TEST_F(Shell, GetMacInfo) {
  sim::ContactReader& reader = sim::MwicReader();
  // With no end in the data the answer stops after 40 bytes.
  reader.eeprom.fill('x');
  EXPECT_EQ(GetMacInfo(), std::string(40, 'x'));
  // White space around the text is dropped and the NUL ends it, so the 'x' bytes behind stay out
  // of the answer. B1 ED is 表 in GBK.
  Poke(reader.eeprom, 0, "20 09 B1 ED 37 0D 00");
  EXPECT_EQ(GetMacInfo(), "表7");
  sim::Faults().Inject(sim::Fault::kReplyLost, 0);
  EXPECT_EQ(GetMacInfo(), "");
  EXPECT_EQ(reader.open_handle, 0);
  reader.port = 2;
  EXPECT_EQ(GetMacInfo(), "");
}

TEST_F(Shell, MagneticCards) {
  using Answer = std::variant<std::string, int32_t>;
  // Only 1 means an open port. Codes of 0 or less come back as they are and other positive ones
  // are negated, so 5 cannot be taken for a success. After a failed open, close_com is not called.
  for (const auto& [given, answered] : {tuple(0, 0), tuple(-3, -3), tuple(5, -5)}) {
    Outside().Script("ICcard_dll.Init_com", given);
    EXPECT_EQ(Mag_ReadCardID(), Answer(answered));
    EXPECT_EQ(Mag_WriteCardID("1"), answered);
    EXPECT_EQ(TakeCalls(),
              R"(ICcard_dll.Init_com("1,9600,n,8,1") ICcard_dll.Init_com("1,9600,n,8,1"))");
  }

  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器8端口=11\n");
  Outside().Script("ICcard_dll.Init_com", 1);
  // The failure code 4 is negated, and the port is closed all the same.
  Outside().Script("ICcard_dll.Rcard", 4);
  EXPECT_EQ(Mag_ReadCardID(), Answer(-4));
  EXPECT_EQ(Outside().Shown(),
            (Texts{R"(ICcard_dll.Init_com("11,9600,n,8,1"))", "ICcard_dll.Rcard(<301 bytes>, 2)",
                   "ICcard_dll.close_com()"}));
  // Filling all 301 bytes leaves no NUL, so the answer has to be bounded by the size of the
  // buffer.
  Outside().Script("ICcard_dll.Rcard", [](const auto& arguments) {
    std::ranges::fill(arguments[0].memory, '7');
    return 1;
  });
  EXPECT_EQ(Mag_ReadCardID(), Answer(std::string(301, '7')));

  Outside().Script("ICcard_dll.Wcard", 1);
  // 298 bytes and the two of 表 in GBK make 300, which leaves the last of the 301 for the NUL.
  EXPECT_EQ(Mag_WriteCardID(std::string(298, '8') + "表"), 1);
  EXPECT_EQ(Dump(Outside().Last("ICcard_dll.Wcard").arguments[0].bytes, 297, 4), "38 B1 ED 00");
  EXPECT_EQ(Outside().calls.back().function, "ICcard_dll.close_com");
  TakeCalls();
  // One byte more leaves no room for the NUL, and the port is not even opened.
  EXPECT_EQ(Mag_WriteCardID(std::string(299, '8') + "表"), -1);
  // The library would write "12" alone.
  EXPECT_EQ(Mag_WriteCardID(std::string{'1', '2', '\0', '3', '4'}), -1);
  EXPECT_EQ(TakeCalls(), "");
}

}  // namespace
}  // namespace vorn::test
