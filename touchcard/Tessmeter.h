#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vorn::touchcard {

class TMCard;

// The few calls that a billing host needs. InitControl() comes first and opens the reader. All the
// objects of a thread share one engine, and the last of them to end closes the reader.
//
// A read that fails gives its reason in ErrorInfo, and so does a run-time error; but DeleteWater()
// and WriteUserCard() throw those. A write that fails leaves ErrorInfo as it was. Texts are UTF-8.
class Tessmeter {
 public:
  bool InitControl();

  // Sets all of the card's properties or, when it fails, none.
  bool ReadCard();

  // Takes water that was sold back off the card; never a negative amount. A DS1961 takes no second
  // sale, so its sale can only be taken back whole.
  bool DeleteWater(std::string_view code, std::string_view type, int16_t size, int16_t amount);

  // Opens an account.
  bool WriteNewMeter(std::string_view type, int16_t size, std::string_view code, int16_t alarm,
                     int16_t prepurchase, int16_t overdraft);

  // Re-issues a user card, with no water on it.
  bool WriteUserCard(std::string_view code);

  // Adds to the water on the card. The argument receives the total.
  bool SaleWater(int16_t& amount);

  bool WriteTM_CancelAccountCard();
  bool WriteTM_TestCard(int16_t count);
  bool WriteTM_AuditCard();
  bool WriteTM_BatteryCard();

  std::string GateState;
  std::string ReturnMeterCode;
  int16_t TotalNum = 0;
  int16_t RemainNum = 0;
  std::string ErrorCode;
  int16_t AlertWaterNum = 0;
  std::string MeterStat;
  std::string MeterCode;
  std::string MeterType;
  int16_t CardWater = 0;
  std::string ErrorInfo;

 private:
  TMCard& Engine();
  bool Fail(std::string_view reason);

  // ReadCard() but for its failure, which it leaves to the caller.
  bool ShowCard(TMCard& engine);

  template <class Operation>
  bool Trapped(Operation operation);

  std::shared_ptr<TMCard> engine_;
};

}  // namespace vorn::touchcard
