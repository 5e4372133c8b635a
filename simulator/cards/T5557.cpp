/*
 * Switches a tag's password on and refuses writes that break its rules.
 */
#include "simulator/cards/T5557.h"

namespace vorn::sim {

T5557::T5557() { CopyBytes(Bytes{0x00, 0x08, 0x80, 0xE8}, Block(0)); }

void T5557::Protect(ByteView password) {
  CopyBytes(password, Password());
  // D8 sets the password bit and leaves 6 readable blocks, where E8 gave 7 without it.
  CopyBytes(Bytes{0x00, 0x08, 0x80, 0xD8}, Block(0));
}

bool T5557::Accepts(ByteView password) {
  return !NeedsPassword() || SameBytes(password, Password());
}

bool T5557::Write(size_t block, ByteView data, ByteView password, bool lock) {
  if (block >= locked.size() || locked[block] || !Accepts(password)) return false;
  CopyBytes(data, Block(block));
  // Set last; a locked block refuses every later Write().
  locked[block] = lock;
  return true;
}

}  // namespace vorn::sim
