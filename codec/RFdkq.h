#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorn::codec {

// A reader of cards that are made of 4-byte blocks.
class dkq {
 public:
  static constexpr size_t kBlockSize = 4;
  using BlockView = std::span<const uint8_t, kBlockSize>;

  virtual ~dkq() = default;

  // The digits of all the blocks read so far, or a text that says why this one was not read.
  virtual std::string ReadBlock(int16_t block) = 0;
  virtual void WriteBlock(int16_t block, BlockView data) = 0;
};

// T5557 cards through HG_RF_READER, which is loaded and opened anew for every block.
class RFdkq : public dkq {
 public:
  explicit RFdkq(int8_t port) : port_(port) {}

  std::string ReadBlock(int16_t block) override;
  void WriteBlock(int16_t block, BlockView data) override;

  // 0 only when the last block succeeded. Otherwise the low byte of the reader's answer, or FF.
  uint8_t status() const { return status_; }

 private:
  // Takes the status from a step's answer. True when the work may go on.
  bool Passes(int32_t answer);

  int8_t port_;
  uint8_t status_ = 0;
  std::string read_text_;
};

}  // namespace vorn::codec
