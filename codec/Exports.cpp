#include <algorithm>
#include <array>
#include <forward_list>
#include <string>
#include <string_view>
#include <utility>

#include "codec/Config.h"
#include "codec/Log.h"
#include "codec/Parameters.h"
#include "codec/RFdkq.h"
#include "codec/WaterGasXieYi.h"
#include "codec/support/Radix.h"
#include "common/CallLock.h"
#include "common/Numbers.h"
#include "common/Refusal.h"
#include "common/Text.h"
#include "include/keldll.h"
#include "platform/CodePage.h"

namespace vorn::codec {
namespace {

enum Error { kNothingToDo, kNoOperation, kIncomplete, kCardNotWritten, kNoPort };

// Already in GBK, so that even a call that ran out of memory can be answered.
constexpr std::array errormsg = {
    "",
    "\xBF\xA8\xC4\xDA\xCA\xFD\xBE\xDD\xD0\xA3\xD1\xE9\xB4\xED",  // 卡内数据校验错
    "\xB2\xCE\xCA\xFD\xB2\xBB\xCD\xEA\xD5\xFB",                  // 参数不完整
    "\xCE\xDE\xBF\xA8\xBB\xF2\xB6\xC1\xD0\xB4\xBF\xA8\xB4\xED",  // 无卡或读写卡错
    "\xCE\xDE\xB4\xAE\xBF\xDA\xBA\xC5",                          // 无串口号
};

constexpr uint8_t kBuild = 0;
constexpr uint8_t kDecode = 1;
constexpr uint8_t kHighestKind = 9;
constexpr int64_t kFirstPort = 1;
constexpr int64_t kLastPort = 127;

struct Builder {
  CardKind kind;
  std::string (WaterGasXieYi::*build)() const;
  int16_t tag_blocks;  // A T5557 card takes only the start of the image.
};

constexpr std::array<Builder, 7> kBuilders = {{
    {CardKind::kBlank, &WaterGasXieYi::BuildBlankImage, 2},
    {CardKind::kSetting, &WaterGasXieYi::BuildSettingImage, 6},
    {CardKind::kClear, &WaterGasXieYi::BuildClearImage, 2},
    {CardKind::kMeterChange, &WaterGasXieYi::BuildMeterChangeImage, 2},
    {CardKind::kUser, &WaterGasXieYi::BuildUserImage, 7},
    {CardKind::kTest, &WaterGasXieYi::BuildTestImage, 2},
    {CardKind::kPreset, &WaterGasXieYi::BuildPresetImage, 2},
}};

int64_t ParamOr(Error error, std::string_view key, std::string_view text) {
  const auto value = GetParam(key, text);
  if (!value) throw Refusal(error);
  return *value;
}

const Builder& FindBuilder(int64_t KX) {
  Require(KX >= 0 && LowByte(KX) <= kHighestKind, kIncomplete);
  const auto* found = std::ranges::find(kBuilders, CardKind{LowByte(KX)}, &Builder::kind);
  Require(found != kBuilders.end(), kNothingToDo);
  return *found;
}

// Hosts hold on to image texts, even after they have unloaded the library.
const char* KeepForever(std::string text) {
  static auto& kept = *new std::forward_list<std::string>;
  return kept.emplace_front(std::move(text)).c_str();
}

// Tries every block, also after one has failed. The reader acknowledges a block that the tag did
// not take, so the blocks are then read back: the card holds the image only when each agrees.
void WriteCard(int8_t port, std::string_view image_text, int16_t blocks) {
  const Bytes image = HexToBytes(WaterGasXieYi::ImageDigits(image_text), blocks * dkq::kBlockSize);
  RFdkq RF5577(port);
  bool written = true;
  for (int16_t block = 1; block <= blocks; ++block) {
    RF5577.WriteBlock(block,
                      dkq::BlockView(Slice(image, (block - 1) * dkq::kBlockSize, dkq::kBlockSize)));
    written = written && RF5577.status() == 0;
  }
  Require(written, kCardNotWritten);

  // The reader gives the digits of every block that it has read so far.
  std::string digits;
  for (int16_t block = 1; block <= blocks; ++block) {
    for (const uint8_t byte : Slice(image, (block - 1) * dkq::kBlockSize, dkq::kBlockSize)) {
      digits += ByteToHex(byte);
    }
    Require(RF5577.ReadBlock(block) == digits && RF5577.status() == 0, kCardNotWritten);
  }
}

const char* Build(std::string_view text, const Config& config, int8_t port) {
  const Builder& builder = FindBuilder(ParamOr(kIncomplete, "KX", text));
  CardValues values = ReadCardValues(builder.kind, text);
  values.DWBM = config.unit_code;
  const WaterGasXieYi MyXieYi(values, config.seed);

  // Kept first: once the card is written, nothing may fail any more.
  const char* image_text = KeepForever((MyXieYi.*builder.build)());
  if (config.writes_card) WriteCard(port, image_text, builder.tag_blocks);
  return image_text;
}

const char* Decode(char* buffer, const Config& config) {
  constexpr std::string_view kCardKey = "DKSJ1#";
  constexpr size_t kCardDigits = 64;
  const std::string_view text = buffer;
  const size_t key = text.find(kCardKey);
  Require(key != std::string_view::npos, kIncomplete);
  const std::string digits(Substring(text, key + kCardKey.size(), kCardDigits));
  const WaterGasXieYi MyXieYi({}, config.seed);
  const std::string answer = platform::ToGbk(MyXieYi.DecodeImage(digits));

  // The card's digits first take the start of the buffer, and the answer, at most 61 bytes, is
  // written over them: behind its zero byte the buffer holds the rest of those digits.
  buffer[digits.copy(buffer, kCardDigits)] = '\0';
  buffer[answer.copy(buffer, kCardDigits - 1)] = '\0';
  return buffer;
}

// The log file, the reader and the kept image texts belong to one call at a time.
CallLock& Calls() {
  static CallLock calls;
  return calls;
}

const char* Serve(char* text) {
  StartLog(text == nullptr ? "" : text);
  Require(text != nullptr, kIncomplete);
  const Config config = ReadConfig();
  const int64_t COM = config.writes_card ? ParamOr(kNoPort, "COM", text) : kFirstPort;
  // The reader's port is kept in 8 signed bits: a larger number would be cut to another port.
  Require(InRange(COM, kFirstPort, kLastPort), kNoPort);
  const auto port = static_cast<int8_t>(COM);
  const uint8_t CZFX = LowByte(ParamOr(kNoOperation, "CZFX", text));
  Require(CZFX == kBuild || CZFX == kDecode, kNothingToDo);
  return CZFX == kBuild ? Build(text, config, port) : Decode(text, config);
}

}  // namespace
}  // namespace vorn::codec

const char* __stdcall keldll(char* parameters) {
  using namespace vorn::codec;
  try {
    // A call from inside a running one touches neither the log nor the card. Its answer is the one
    // failure that asks for nothing but another try.
    return Calls().Run(errormsg[kCardNotWritten], [&] { return Serve(parameters); });
  } catch (const vorn::Refusal& refusal) {
    return errormsg[refusal.code()];
  } catch (...) {
    return errormsg[kIncomplete];
  }
}
