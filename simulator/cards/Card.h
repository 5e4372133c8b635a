#pragma once

#include <memory>
#include <utility>

namespace vorn::sim {

class Card {
 public:
  virtual ~Card() = default;

  // The card forgets whatever it was told while it had power.
  virtual void PowerOff() {}
};

// Where the cashier puts the card. Every simulated reader looks here.
class CardSlot {
 public:
  // A new card in place of the last one. The reference lasts until the next Insert().
  template <class Kind, class... Arguments>
  Kind& Insert(Arguments&&... arguments) {
    card_ = std::make_unique<Kind>(std::forward<Arguments>(arguments)...);
    present_ = true;
    return static_cast<Kind&>(*card_);
  }

  void Pull();
  void PutBack() { present_ = true; }
  void PowerOff();

  // The card in the reader, or null when there is none of this kind.
  template <class Kind>
  Kind* Find() const {
    return present_ ? dynamic_cast<Kind*>(card_.get()) : nullptr;
  }

 private:
  std::unique_ptr<Card> card_;
  bool present_ = false;
};

CardSlot& Slot();

}  // namespace vorn::sim
