#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace vorn::codec {

// A stack of fixed capacity. Misuse throws.
template <class Element>
class Stack {
 public:
  explicit Stack(size_t capacity) : size_(capacity) { elements_.reserve(capacity); }

  void Push(const Element& element) {
    if (IsFull()) throw std::logic_error("!IsFull()");
    elements_.push_back(element);
  }

  Element Pop() {
    if (IsEmpty()) throw std::logic_error("!IsEmpty()");
    const Element top = elements_.back();
    elements_.pop_back();
    return top;
  }

  bool IsEmpty() const { return elements_.empty(); }
  bool IsFull() const { return elements_.size() == size_; }

 private:
  std::vector<Element> elements_;
  size_t size_;
};

}  // namespace vorn::codec
