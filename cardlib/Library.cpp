#include "cardlib/Library.h"

namespace vorn::cardlib {
namespace {

struct GlobalPair {
  TCard gCard;
  TUserCard gUserCard{gCard};
};

// Not a static object: StopLibrary() alone decides when the reader is let go.
GlobalPair* globals = nullptr;

}  // namespace

void StartLibrary() {
  StopLibrary();
  globals = new GlobalPair;
  MemoryImage() = {};
}

void StopLibrary() {
  delete globals;
  globals = nullptr;
}

CallLock& LibraryCalls() {
  static CallLock calls;
  return calls;
}

TUserCard& GlobalUserCard() { return Required(globals).gUserCard; }

}  // namespace vorn::cardlib
