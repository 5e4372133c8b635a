#pragma once

#include <cstddef>
#include <memory>

#include "cardlib/reader/CardKeys.h"
#include "cardlib/reader/CardTypes.h"
#include "cardlib/reader/ReaderFrame.h"
#include "cardlib/reader/Ticks.h"

namespace vorn::cardlib {

// How the reader with a driver is asked for a reply. A HID reader sends its replies unasked.
struct Polling {
  int polls;
  Duration pause;
  size_t most;
};

// Where the two readers differ in the card commands that they share.
struct Dialect {
  bool reports_write_status;
  bool exact_sector_replies;
  Duration pause_before_uid;
};

// An open USB or HID reader. Whatever fails throws.
class ReaderLink {
 public:
  virtual ~ReaderLink() = default;

  virtual Dialect dialect() const = 0;

  virtual ReaderReply Exchange(const Bytes& frame, const Polling& polling) = 0;

  // Drops a reply that an earlier command gave up on. Nothing in a reply says which frame it
  // answers, so it would pass for that of the next one. The HID link sees to it in every transfer.
  virtual void DropLateReply() {}

  // One whole exchange with a meter, which each reader relays in its own way.
  virtual void InfraRead(ImageSpan buffer, size_t start, size_t length, const CardKeys& keys) = 0;
  virtual void InfraWrite(ImageView buffer, size_t start, size_t length, const CardKeys& keys) = 0;
};

std::unique_ptr<ReaderLink> OpenUsbReader();
std::unique_ptr<ReaderLink> OpenHidReader();

}  // namespace vorn::cardlib
