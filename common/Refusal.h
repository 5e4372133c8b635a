// How an operation that answers with a number gives up: it throws the number, and the guard at the
// library's boundary hands it to the host.
#pragma once

#include <cstdint>
#include <exception>

namespace vorn {

class Refusal : public std::exception {
 public:
  explicit Refusal(int32_t code) : code_(code) {}

  int32_t code() const { return code_; }
  const char* what() const noexcept override { return "The operation was refused"; }

 private:
  int32_t code_;
};

inline void Require(bool condition, int32_t code) {
  if (!condition) throw Refusal(code);
}

// Passes on a callee's answer, unless that is 0.
inline void RequireZero(int32_t answer) { Require(answer == 0, answer); }

// The result of `work`, the code with which it refused, or `on_error` for any other exception.
template <class Work>
int32_t Guarded(int32_t on_error, Work&& work) noexcept {
  try {
    return work();
  } catch (const Refusal& refusal) {
    return refusal.code();
  } catch (...) {
    return on_error;
  }
}

}  // namespace vorn
