// The host's parameter text: items of the form KEY#value|.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "codec/WaterGasXieYi.h"

namespace vorn::codec {

// The number after the first '#' that follows the key's letters, wherever those first occur: hosts
// rely on this loose search. Only ten characters count, and a value without digits is 0.
std::optional<int64_t> GetParam(std::string_view key, std::string_view text);

// The values that a kind of card needs. Throws when one of them is missing.
CardValues ReadCardValues(CardKind kind, std::string_view text);

}  // namespace vorn::codec
