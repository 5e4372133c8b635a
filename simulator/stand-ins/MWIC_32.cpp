#include "outside/MWIC_32.h"

#include "simulator/Faults.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/MwicReader.h"

namespace vorn::sim {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kFailed = -1;

bool IsOpen(int32_t handle) { return handle > 0 && handle == MwicReader().open_handle; }

// One command to the card. The library checks its reader's replies, so a damaged one is a failure.
template <class Kind, class Command>
int16_t OnCard(const char* step, int32_t handle, Command command) {
  const Fault fault = Faults().Step(step);
  auto* card = Slot().Find<Kind>();
  if (!IsOpen(handle) || card == nullptr || !command(*card, fault)) return kFailed;
  return fault == Fault::kNone || fault == Fault::kWriteIgnored ? kDone : kFailed;
}

bool Deliver(const std::optional<Bytes>& bytes, uint8_t* buffer) {
  if (bytes) CopyBytes(*bytes, {buffer, bytes->size()});
  return bytes.has_value();
}

template <class Kind>
int16_t Write(const char* step, int32_t handle, int16_t offset, int16_t length,
              const uint8_t* buffer) {
  return OnCard<Kind>(step, handle, [&](Kind& card, Fault fault) {
    return fault == Fault::kWriteIgnored ||
           (length >= 0 && card.Write(offset, {buffer, static_cast<size_t>(length)}));
  });
}

}  // namespace
}  // namespace vorn::sim

using namespace vorn;
using namespace vorn::sim;

int32_t __stdcall Mwic_auto_init(int16_t port_index, int32_t baud) {
  ContactReader& reader = MwicReader();
  // A serial port can be open once only.
  if (port_index < 0 || port_index + 1 != reader.port || baud != 9600 || reader.open_handle != 0) {
    return kFailed;
  }
  return reader.open_handle = ++reader.last_handle;
}

int16_t __stdcall Mwic_ic_exit(int32_t handle) {
  if (!IsOpen(handle)) return kFailed;
  MwicReader().open_handle = 0;
  Slot().PowerOff();
  return kDone;
}

int16_t __stdcall Mwic_chk_4442(int32_t handle) {
  return OnCard<Sle4442>("chk_4442", handle, [](Sle4442&, Fault) { return true; });
}

int16_t __stdcall Mwic_srd_4442(int32_t handle, int16_t offset, int16_t length, uint8_t* buffer) {
  return OnCard<MemoryCard>("srd_4442", handle, [&](MemoryCard&, Fault) {
    return Deliver(ReadAsSle4442(offset, length), buffer);
  });
}

int16_t __stdcall Mwic_swr_4442(int32_t handle, int16_t offset, int16_t length,
                                const uint8_t* buffer) {
  return Write<Sle4442>("swr_4442", handle, offset, length, buffer);
}

int16_t __stdcall Mwic_csc_4442(int32_t handle, int16_t length, const uint8_t* code) {
  return OnCard<Sle4442>("csc_4442", handle, [&](Sle4442& card, Fault) {
    return length == 3 && card.Present({code, 3});
  });
}

int16_t __stdcall Mwic_wsc_4442(int32_t handle, int16_t length, const uint8_t* code) {
  return OnCard<Sle4442>("wsc_4442", handle, [&](Sle4442& card, Fault fault) {
    return fault == Fault::kWriteIgnored || (length == 3 && card.ChangeCode({code, 3}));
  });
}

int16_t __stdcall Mwic_srd_24c02(int32_t handle, int16_t offset, int16_t length, uint8_t* buffer) {
  return OnCard<At24c02>("srd_24c02", handle, [&](At24c02& card, Fault) {
    return Deliver(card.Read(offset, length), buffer);
  });
}

int16_t __stdcall Mwic_swr_24c02(int32_t handle, int16_t offset, int16_t length,
                                 const uint8_t* buffer) {
  return Write<At24c02>("swr_24c02", handle, offset, length, buffer);
}

int32_t __stdcall Mwic_srd_eeprom(int32_t handle, int16_t offset, int16_t length, uint8_t* buffer) {
  const auto& eeprom = MwicReader().eeprom;
  if (Faults().Step("srd_eeprom") != Fault::kNone || !IsOpen(handle) || offset < 0 || length < 0 ||
      offset + length > std::ssize(eeprom)) {
    return kFailed;
  }
  CopyBytes(Slice(eeprom, offset, length), {buffer, static_cast<size_t>(length)});
  return kDone;
}

int16_t __stdcall Mwic_hex_asc(const uint8_t* bytes, char* text, int32_t count) {
  if (count < 0) return kFailed;
  const std::string digits = ToHex({bytes, static_cast<size_t>(count)});
  digits.copy(text, digits.size());
  return kDone;
}

int16_t __stdcall Mwic_asc_hex(const char* text, uint8_t* bytes, int32_t count) {
  if (count < 0) return kFailed;
  const auto value = FromHex({text, 2 * static_cast<size_t>(count)});
  if (!value) return kFailed;
  CopyBytes(*value, {bytes, value->size()});
  return kDone;
}
