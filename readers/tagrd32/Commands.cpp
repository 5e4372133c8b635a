// The exports that talk to the reader. The host holds the open port, so the library keeps nothing
// but its lock.
#include <algorithm>
#include <array>

#include "common/CallLock.h"
#include "common/Numbers.h"
#include "readers/tagrd32/Boundary.h"
#include "readers/tagrd32/Protocol.h"

using namespace vorn;
using namespace vorn::tagrd;
using platform::SerialPort;

namespace {

constexpr int32_t kBaud = 9600;
constexpr int16_t kLastPort = 10;
constexpr int16_t kLastBlock = 7;

// A host may share one handle among its threads. A command from inside a running one sends nothing,
// and is answered as a frame that could not be written; the converters need no reader and no lock.
CallLock& Calls() {
  static CallLock calls;
  return calls;
}

template <class Work>
int16_t AnswerAlone(Work work) {
  return static_cast<int16_t>(Guarded(TAG_WRITE_FAILED, [&] {
    return Calls().Run(static_cast<int16_t>(TAG_WRITE_FAILED), [&] { return Answer(work); });
  }));
}

// These stand for a reader on a parallel port, which this library does not drive.
bool IsReserved(int32_t handle) { return handle == 6666 || handle == 8888; }

// No port has a negative handle. Those are Windows' names for the process and the thread, which
// CloseHandle "closes" without doing anything: -1 would answer that a port was closed.
bool CanBePort(int32_t handle) { return handle > 0; }

void Run(int32_t handle, Command command, Parameters parameters = {}, ByteSpan data = {}) {
  Require(!IsReserved(handle), TAG_WRITE_FAILED);
  SerialPort port = SerialPort::Borrow(handle);
  Exchange(port, command, parameters, data);
}

Bytes BlockNumber(int16_t block) {
  Require(InRange(block, 0, kLastBlock), TAG_BAD_ADDRESS);
  return {LowByte(block)};
}

Bytes StoreRange(int16_t length, int16_t address) {
  Require(InRange(address, 0, TAG_STORE_SIZE - 1), TAG_BAD_ADDRESS);
  Require(InRange(length, 0, TAG_STORE_SIZE - address), TAG_BAD_LENGTH);
  return {LowByte(length), LowByte(address)};
}

template <class Byte>
std::span<Byte> Block(Byte* first) {
  return Buffer(first, TAG_BLOCK_SIZE);
}

}  // namespace

int16_t __stdcall id_init0(int16_t port, int32_t* handle) {
  const int16_t result = AnswerAlone([&] {
    Require(handle != nullptr && port <= kLastPort, TAG_BAD_ADDRESS);
    SerialPort opened(std::max<int32_t>(port, 0) + 1, kBaud, SerialPort::Signals::kAsFound);
    SetUpForHost(opened);
    std::array<uint8_t, TAG_VERSION_SIZE> version{};
    Exchange(opened, Command::kVersion, {}, version);
    *handle = opened.Release();
  });
  return result == TAG_OK ? 1 : 0;
}

int32_t __stdcall id_init(int16_t port) {
  int32_t handle = 0;
  id_init0(port, &handle);
  return handle;
}

int16_t __stdcall ic_exit(int32_t handle) {
  return static_cast<int16_t>(Guarded(TAG_CLOSE_FAILED, [&] {
    return Calls().Run(static_cast<int16_t>(TAG_CLOSE_FAILED), [&] {
      const bool closed = IsReserved(handle) || (CanBePort(handle) && SerialPort::Close(handle));
      return static_cast<int16_t>(closed ? TAG_OK : TAG_CLOSE_FAILED);
    });
  }));
}

int16_t __stdcall srd_ver(int32_t handle, int16_t /*unused*/, uint8_t* version) {
  return AnswerAlone(
      [&] { Run(handle, Command::kVersion, {}, Buffer(version, TAG_VERSION_SIZE)); });
}

int16_t __stdcall dv_beep(int32_t handle) {
  return AnswerAlone([&] { Run(handle, Command::kBeep); });
}

int16_t __stdcall srd_5557(int32_t handle, int16_t block, uint8_t* data) {
  return AnswerAlone([&] { Run(handle, Command::kRead, {BlockNumber(block)}, Block(data)); });
}

int16_t __stdcall swr_5557(int32_t handle, int16_t block, uint8_t lock, const uint8_t* data) {
  return AnswerAlone([&] {
    Run(handle, Command::kWrite, {Bytes{lock}, Block(data), BlockNumber(block)});
  });
}

int16_t __stdcall prd_5557(int32_t handle, int16_t block, const uint8_t* password, uint8_t* data) {
  return AnswerAlone([&] {
    Run(handle, Command::kReadWithPassword, {Block(password), BlockNumber(block)}, Block(data));
  });
}

int16_t __stdcall pwr_5557(int32_t handle, int16_t block, uint8_t lock, const uint8_t* password,
                           const uint8_t* data) {
  return AnswerAlone([&] {
    Run(handle, Command::kWriteWithPassword,
        {Block(password), Bytes{lock}, Block(data), BlockNumber(block)});
  });
}

int16_t __stdcall grd_5557(int32_t handle, uint8_t* data) {
  return AnswerAlone([&] { Run(handle, Command::kReadEight, {}, Buffer(data, 8)); });
}

int16_t __stdcall rst_5557(int32_t handle) {
  return AnswerAlone([&] { Run(handle, Command::kReset); });
}

int16_t __stdcall wake_5557(int32_t handle, const uint8_t* password) {
  return AnswerAlone([&] { Run(handle, Command::kWake, {Block(password)}); });
}

int16_t __stdcall srd_flash(int32_t handle, int16_t length, int16_t address, uint8_t* data) {
  return AnswerAlone([&] {
    const Bytes range = StoreRange(length, address);
    Run(handle, Command::kReadStore, {range}, Buffer(data, length));
  });
}

int16_t __stdcall swr_flash(int32_t handle, int16_t length, int16_t address, const uint8_t* data) {
  return AnswerAlone([&] {
    Run(handle, Command::kWriteStore, {StoreRange(length, address), Buffer(data, length)});
  });
}
