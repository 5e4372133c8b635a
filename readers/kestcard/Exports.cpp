#include <cstring>

#include "common/CallLock.h"
#include "common/Refusal.h"
#include "include/kestcard.h"
#include "readers/kestcard/CardImage.h"
#include "readers/kestcard/Reader.h"

using namespace vorn;
using namespace vorn::kestcard;

namespace {

constexpr char kVersion[KEST_VERSION_SIZE] = "QMRT1.0";

// Calls on different ports share AT_RF_READER, which keeps the open reader between its calls.
CallLock& Calls() {
  static CallLock calls;
  return calls;
}

// A call from inside a running one is answered as a port that cannot be opened: the running call
// has it, and nothing is done.
template <class Work>
int32_t Answer(Work work) {
  return Guarded(KEST_FAILED, [&] {
    return Calls().Run(KEST_READER_NOT_OPENED, [&] {
      work();
      return KEST_OK;
    });
  });
}

void RequireKind(const CardImage& card, Kind kind) {
  Require(KindOf(card) == kind, KEST_WRONG_CARD);
}

void ReplaceCardOfSameKind(int32_t port, const CardImage& image,
                           ReadBack read_back = ReadBack::kNo) {
  ReplaceImage(
      port, image, [&](const CardImage& card) { RequireKind(card, KindOf(image)); }, read_back);
}

}  // namespace

int32_t __stdcall get_dllversion(char* version) {
  if (version == nullptr) return 0;
  std::memcpy(version, kVersion, sizeof kVersion);
  return sizeof kVersion;
}

int32_t __stdcall readcard(int32_t port, char* kind, char* number, int32_t* count, int32_t* amount,
                           int32_t* hoard, int32_t* alarm, int32_t* surplus, int32_t* use_total,
                           char* state_bits) {
  return Answer([&] {
    Require(
        kind && number && count && amount && hoard && alarm && surplus && use_total && state_bits,
        KEST_FAILED);
    Decode(ReadImage(port),
           {kind, number, count, amount, hoard, alarm, surplus, use_total, state_bits});
  });
}

int32_t __stdcall writeusercard(int32_t port, const char* number, int32_t count, int32_t amount) {
  return Answer([&] {
    Require(number != nullptr, KEST_FAILED);
    const CardImage sale = ComposeUserCard(number, count, amount);
    ReplaceImage(port, sale, [&](const CardImage& card) {
      RequireKind(card, Kind::kUser);
      Require(TakesSale(card, sale), KEST_OTHER_USER);
    });
  });
}

int32_t __stdcall writechkcard(int32_t port, int32_t type) {
  return Answer([&] {
    const Kind kind = type == 1 ? Kind::kCheck1 : Kind::kCheck2;
    ReplaceImage(port, ComposeEmptyCard(kind), [&](const CardImage& card) {
      Require(type == 1 || type == 2, KEST_WRONG_CARD);
      RequireKind(card, kind);
    });
  });
}

int32_t __stdcall writesetcard(int32_t port, int32_t hoard, int32_t alarm) {
  return Answer([&] { ReplaceCardOfSameKind(port, ComposeSetCard(hoard, alarm)); });
}

// A sale shows at the next readcard, but an erased card reads as damaged whatever it holds: only
// the erase itself can see that a block is missing.
int32_t __stdcall clrusercard(int32_t port) {
  return Answer(
      [&] { ReplaceCardOfSameKind(port, ComposeEmptyCard(Kind::kUser), ReadBack::kYes); });
}
