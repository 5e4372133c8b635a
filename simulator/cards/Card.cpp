/*
 * Cuts a card's power before it leaves; the object stays in `card_` for PutBack().
 */
#include "simulator/cards/Card.h"

#include "simulator/World.h"

namespace vorn::sim {

void CardSlot::Pull() {
  PowerOff();
  present_ = false;
}

void CardSlot::PowerOff() {
  if (card_) card_->PowerOff();
}

CardSlot& Slot() { return TheOne<CardSlot>(); }

}  // namespace vorn::sim
