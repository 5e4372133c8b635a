// The exports for operator cards, and the one that erases cards.
#include <string>

#include "cardlib/Library.h"
#include "cardlib/cards/TOperatorCard.h"

using namespace vorn;
using namespace vorn::cardlib;

int32_t __stdcall ReadOPCard(int32_t port, int32_t kind, int32_t* op_no, const char** password) {
  static std::string text;  // The host reads it after the call.
  return Export([&] {
    int32_t& op_no_out = Required(op_no);
    const char*& password_out = Required(password);
    if (TOperatorCard::Serves(CardKind{kind})) password_out = "";
    const Operator found = TOperatorCard().ReadOPCard(port, CardKind{kind});
    text = found.Password;
    op_no_out = found.OpNo;
    password_out = text.c_str();
  });
}

int32_t __stdcall WriteOPCard(int32_t port, int32_t kind, int32_t op_no, const char* password) {
  return Export(
      [&] { TOperatorCard().WriteOPCard(port, CardKind{kind}, op_no, &Required(password)); });
}

int32_t __stdcall ClearCard(int32_t port, int32_t kind_or_type) {
  return Export([&] {
    Require(port >= VORN_PORT_MEMORY, VORN_ERROR);
    TOperatorCard().ClearCard(port, kind_or_type);
  });
}
