#pragma once

#include <cstdint>
#include <utility>

#include "outside/MWIC_32.h"

namespace vorn::control {

// The contact-card reader on a port, if there is one, open for as long as this object lives.
class ContactReader {
 public:
  // Port index 0 is COM1.
  explicit ContactReader(int32_t port_index)
      : handle_(std::in_range<int16_t>(port_index)
                    ? Mwic_auto_init(static_cast<int16_t>(port_index), 9600)
                    : 0) {}
  ~ContactReader() {
    if (IsOpen()) Mwic_ic_exit(handle_);
  }
  ContactReader(const ContactReader&) = delete;
  ContactReader& operator=(const ContactReader&) = delete;

  bool IsOpen() const { return handle_ > 0; }
  int32_t handle() const { return handle_; }

 private:
  int32_t handle_;
};

}  // namespace vorn::control
