#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cardlib/reader/TCard.h"

namespace vorn::cardlib {

struct Operator {
  int32_t OpNo;
  std::string Password;
};

// Reads and writes the cards with which cashiers identify themselves, and erases cards so that they
// can be issued again. An operation that fails throws a Refusal with its result code.
class TOperatorCard {
 public:
  // Whether operator cards come on this medium.
  static bool Serves(CardKind kind);

  Operator ReadOPCard(int32_t port, CardKind kind);
  void WriteOPCard(int32_t port, CardKind kind, int32_t op_no, std::string_view password);

  // Takes a card kind, or one of the meter types whose cards HY_InterFace erases.
  void ClearCard(int32_t port, int32_t kind_or_type);

 private:
  TCard card_;
};

}  // namespace vorn::cardlib
