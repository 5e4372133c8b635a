// What passes between the engine's writers and its access to the devices.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "touchcard/MultiKey.h"

namespace vorn::touchcard {

// What a device holds or is to hold, as card texts.
struct Content {
  // A DS1991's subkey identifier or a DS1961's card code. A write without one keeps the old one.
  std::optional<std::string> identifier = {};
  std::string record = {};

  // Only a DS1961 has these.
  std::string issue_date = {};
  std::string second_text = {};

  // The identifier is the one that a read found on the device, not one that the caller gave.
  bool identifier_read = false;

  bool operator==(const Content&) const = default;

  bool Fits() const {
    return identifier.value_or("").size() <= kIdentifierSize && record.size() <= kRecordSize;
  }
};

// Whether a writer stops, with InitCard's own text, when the identifier cannot be set. A DS1961
// has no subkey to set, so most writers go on there: their own reset or read-back tells.
enum class InitCardNeed {
  kNone,      // The reset after the identifier does not count.
  kOnDS1991,  // Stops on a DS1991.
  kOnEither,  // Stops on either device.
};

// What a writer has for each device; nothing where the device cannot be that kind of card.
struct Order {
  std::optional<Content> ds1991;
  std::optional<Content> ds1961;
  InitCardNeed init_card = InitCardNeed::kNone;
};

// Ends an operation of the engine with false and this text.
struct Failure {
  std::string_view text;
};

inline void Demand(bool condition, std::string_view text) {
  if (!condition) throw Failure{text};
}

constexpr std::string_view kWriteError = "写数据错";

}  // namespace vorn::touchcard
