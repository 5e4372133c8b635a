// CPU-card meters. Their library speaks in texts of digits with a fixed place for every value.
#include <array>
#include <cmath>
#include <numeric>
#include <string>

#include "common/Bytes.h"
#include "common/Fields.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/ProductLines.h"
#include "outside/GWSD.h"
#include "platform/CodePage.h"

namespace vorn::control {
namespace {

constexpr int32_t kPort = 100;
constexpr size_t kNumberWidth = 12;  // Of a meter number and of a card number.

// The library wants its port closed even when it has failed to open it.
class CpuReader {
 public:
  CpuReader() : open_(Gwsd_OpenCom(kPort) > 0) {}
  ~CpuReader() { Gwsd_CloseCom(kPort); }
  CpuReader(const CpuReader&) = delete;
  CpuReader& operator=(const CpuReader&) = delete;

  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

// Makes the calls while the port is open, and refuses unless their answer is 0.
template <class Calls>
void WithReader(Calls&& calls) {
  const CpuReader reader;
  const int32_t answer = reader.IsOpen() ? calls() : kFailed;
  Require(answer == kDone, AsFailure(answer));
}

using Buffer = std::array<char, kGwsdBufferSize>;

struct CardTexts {
  int32_t ReadUser() {
    std::array<Buffer, 2> unused{};
    return Gwsd_ReadUser(parameters.data(), purchase.data(), unused[0].data(), unused[1].data());
  }

  Buffer parameters{};
  Buffer purchase{};
  Buffer meter_data{};
};

// Counted from 0. A number that is cut short or does not convert fails the read.
struct TextField {
  std::string_view In(const Buffer& buffer) const {
    return Substring(UpToZero(buffer), first, width);
  }

  double Decimal(const Buffer& buffer) const {
    const std::optional<int32_t> number = ParseInt32(In(buffer));
    Require(number && In(buffer).size() == width, kFailed);
    return *number;
  }

  uint32_t Hexadecimal(const Buffer& buffer) const {
    const Bytes bytes = FromHex(In(buffer)).value_or(Bytes{});
    Require(bytes.size() == sizeof(uint32_t), kFailed);
    return static_cast<uint32_t>(Be32{0}.Get(bytes));
  }

  size_t first;
  size_t width;
};

// CardTexts::parameters
constexpr TextField kAlertLevel1{34, 8};
constexpr TextField kAlertLevel2{42, 8};
constexpr TextField kUnusedNumbers[] = {{48, 6}, {54, 6}};
constexpr TextField kMeterNumber{60, kNumberWidth};
constexpr TextField kCardNumber{72, kNumberWidth};

// CardTexts::purchase
constexpr TextField kAmount{0, 8};
constexpr TextField kCount{8, 8};

// CardTexts::meter_data
constexpr TextField kRemaining{46, 8};
constexpr TextField kMeterCount{54, 8};
constexpr TextField kMeterDataMark{84, 10};

// The entry with the card's values, or nothing while the meter has left none on the card.
std::optional<TMeterInfo> WithCardValues(TMeterInfo meter, const CardTexts& texts) {
  meter.AlertLevel1 = kAlertLevel1.Decimal(texts.parameters) / 10'000;
  meter.AlertLevel2 = kAlertLevel2.Decimal(texts.parameters) / 10'000;
  for (const TextField& field : kUnusedNumbers) field.Decimal(texts.parameters);
  meter.MeterCode = platform::FromGbk(kMeterNumber.In(texts.parameters));
  meter.LastBuyQty = kAmount.Hexadecimal(texts.purchase) / 100.0;
  kCount.Hexadecimal(texts.purchase);
  if (ParseInt64(kMeterDataMark.In(texts.meter_data)).value_or(0) == 0) return std::nullopt;

  // Below zero on an overdrawn meter.
  meter.Surplus = static_cast<int32_t>(kRemaining.Hexadecimal(texts.meter_data)) / 100.0;
  meter.TradeTimes = static_cast<uint16_t>(kMeterCount.Hexadecimal(texts.meter_data));
  return meter;
}

// The product as the host wrote it in decimals: in binary, 19.99 x 100 falls just short of 1999.
double Scaled(double value, double scale) {
  Require(IsRoundable(value * scale), kDataError);
  return ParseReal(FormatReal(value * scale)).value();
}

std::string DecimalGroup(size_t width, double value) {
  std::string digits = PadZeroLeft(width, FitTruncated<uint32_t>(std::round(value)));
  Require(digits.size() == width, kDataError);
  return digits;
}

// A card number of odd length leaves a last character, which is not counted.
std::string CpuFrameSum(std::string_view body) {
  const std::optional<Bytes> bytes = FromHex(body.substr(0, body.size() / 2 * 2));
  Require(bytes.has_value(), kFailed);
  return ToHex(std::array{LowByte(std::accumulate(bytes->begin(), bytes->end(), 0))});
}

std::string Frame(const std::string& body) { return "68" + body + CpuFrameSum(body) + "16"; }

std::string ParameterFrame(const TCardInfo& info, const TMeterInfo& meter) {
  Require(meter.MeterCode.size() <= kNumberWidth && info.CardID.size() <= kNumberWidth, kDataError);
  std::string body = "010027";
  body += meter.MeterMode == 0 ? "01" : "02";
  body += "8300000000";
  body += DateTimeDigits(meter.StepDateTime);
  body += DecimalGroup(8, Scaled(meter.AlertLevel1, 100));
  body += DecimalGroup(8, Scaled(meter.AlertLevel2, 100));
  body += DecimalGroup(6, meter.Multiply);
  body += DecimalGroup(6, 1);
  body += PadZeroLeft(kNumberWidth, meter.MeterCode);
  body += info.CardID;
  body += DecimalGroup(2, OpensAccount(meter) ? uint8_t{kOpenAccount} : meter.iOpert);
  return Frame(body);
}

std::string PurchaseFrame(const TMeterInfo& meter) {
  return HexGroup(FitTruncated<uint32_t>(Scaled(meter.LastBuyQty, 100))) +
         HexGroup(meter.TradeTimes);
}

std::string PriceFrame(std::string body, const TMeterInfo& meter) {
  constexpr size_t kUnusedGroups = 59;
  for (const double price : StepPrices(meter)) {
    body += DecimalGroup(8, Scaled(price, 10'000));
  }
  return Frame(body.append(kUnusedGroups * 8, '0'));
}

}  // namespace

int32_t CpuReadCardID(TCardInfo& info) {
  CardTexts texts;
  WithReader([&] { return texts.ReadUser(); });
  info.CardID = platform::FromGbk(kCardNumber.In(texts.parameters));
  return kDone;
}

int32_t CpuReadCard(TCardInfo& info) {
  TMeterInfo& meter = FirstMeter(info);
  RequireOwnFamilyUncut(meter, CountUse::kRead);
  CardTexts texts;
  WithReader([&] {
    const int32_t answer = texts.ReadUser();
    Gwsd_ReadUserF(texts.meter_data.data());
    return answer;
  });
  meter.Runstats = kNothingToReport;
  const std::optional<TMeterInfo> read = WithCardValues(meter, texts);
  if (meter.TradeTimes == 0) return kDone;
  if (read) {
    meter = *read;
  } else {
    meter.Runstats = kNoFreshData;
  }
  return kDone;
}

int32_t CpuWriteCard(const TCardInfo& info) {
  const TMeterInfo& meter = FirstMeter(info);
  RequireNoPurchaseAfter(info, 1);
  RequireOwnFamilyUncut(meter, CountUse::kWrite);
  RequireNoNegativeSale(meter);
  const std::array frames{ParameterFrame(info, meter), PurchaseFrame(meter),
                          PriceFrame("0100FC", meter), PriceFrame("1100FC", meter)};
  return Guarded(kFailed, [&] {
    WithReader([&] {
      return Gwsd_Make_User_Card_Loh_sm1(frames[0].c_str(), frames[1].c_str(), frames[2].c_str(),
                                         frames[3].c_str(), info.CardID.c_str(),
                                         meter.HeadID == 144 ? 1 : 0);
    });
    return kDone;
  });
}

}  // namespace vorn::control
