#include "readers/kestcard/Reader.h"

#include "common/KeyFile.h"
#include "common/Refusal.h"
#include "include/kestcard.h"
#include "outside/AT_RF_READER.h"

namespace vorn::kestcard {
namespace {

constexpr int32_t kBaud = 19200;
constexpr size_t kBlockSize = 4;
constexpr int32_t kImageBlocks = 6;
constexpr int kWriteAttempts = 10;

using Password = std::array<uint8_t, kBlockSize>;

class OpenReader {
 public:
  explicit OpenReader(int32_t port) : port_(port) {
    Require(At_OpenPort(port, kBaud) == 0, KEST_READER_NOT_OPENED);
    At_Begin();
  }
  ~OpenReader() {
    At_End();
    At_ClosePort(port_);
  }
  OpenReader(const OpenReader&) = delete;
  OpenReader& operator=(const OpenReader&) = delete;

 private:
  int32_t port_;
};

void SelectTag() { Require(At_Select(0) == 0, KEST_FAILED); }

// The cards of this family hide block 7, their password. A tag that shows it is someone else's.
void RequireOwnFamily() {
  std::array<uint8_t, (kImageBlocks + 1) * kBlockSize> blocks{};
  At_PrepareRead();
  const int32_t answer = At_ReadBlocks(kImageBlocks + 1, blocks.data());
  Require(answer == kAtTooFewBlocks, answer == 0 ? KEST_WRONG_CARD : KEST_FAILED);
}

CardImage ReadBlocks() {
  CardImage image{};
  At_PrepareRead();
  Require(At_ReadBlocks(kImageBlocks, image.data()) == 0, KEST_FAILED);
  return image;
}

void write_blocks(const CardImage& image, const Password& password) {
  for (int32_t block = 1; block <= kImageBlocks; ++block) {
    const ByteView data = Slice(image, (block - 1) * kBlockSize, kBlockSize);
    int32_t answer = kAtWriteAgain;
    for (int attempt = 0; attempt < kWriteAttempts && answer == kAtWriteAgain; ++attempt) {
      answer = At_WriteBlock(0, block, 0, password.data(), data.data());
    }
    Require(answer == 0, KEST_FAILED);
  }
}

}  // namespace

CardImage ReadImage(int32_t port) {
  const OpenReader reader(port);
  SelectTag();
  RequireOwnFamily();
  return ReadBlocks();
}

void ReplaceImage(int32_t port, const CardImage& image,
                  const std::function<void(const CardImage& card)>& approve, ReadBack read_back) {
  const Password password = KeyFile("kestcard").ReadBytes<kBlockSize>("WritePassword");
  const OpenReader reader(port);
  SelectTag();
  approve(ReadBlocks());
  write_blocks(image, password);
  if (read_back == ReadBack::kYes) Require(ReadBlocks() == image, KEST_FAILED);
}

}  // namespace vorn::kestcard
