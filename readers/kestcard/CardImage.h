// What the user, check and set cards hold in tag blocks 1 to 6.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn::kestcard {

using CardImage = std::array<uint8_t, 24>;

// The letter in a card's first byte.
enum class Kind : uint8_t { kUser = 'a', kCheck1 = 'b', kCheck2 = 'c', kSet = 'k' };

Kind KindOf(const CardImage& image);

// These throw on a value that does not fit the card.
CardImage ComposeUserCard(std::string_view number, int32_t count, int32_t amount);
CardImage ComposeSetCard(int32_t hoard, int32_t alarm);
CardImage ComposeEmptyCard(Kind kind);

// Whether the user card is blank, or belongs to the user of the sale.
bool TakesSale(const CardImage& card, const CardImage& sale);

// The host's own variables.
struct Readout {
  char* kind;
  char* number;
  int32_t* count;
  int32_t* amount;
  int32_t* hoard;
  int32_t* alarm;
  int32_t* surplus;
  int32_t* use_total;
  char* state_bits;
};

// Fills the readout as far as the card is sound, and then refuses with a KestResult.
void Decode(const CardImage& image, const Readout& out);

}  // namespace vorn::kestcard
