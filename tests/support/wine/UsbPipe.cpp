#include "tests/support/wine/UsbPipe.h"

#include <windows.h>

namespace vorn::test {
namespace {

constexpr DWORD kBufferSize = 1024;

void Serve(HANDLE pipe, sim::UsbFunction* device) {
  ConnectNamedPipe(pipe, nullptr);
  Bytes message(kBufferSize);
  DWORD size = 0;
  while (ReadFile(pipe, message.data(), message.size(), &size, nullptr)) {
    const sim::Reply reply = device->Receive(Slice(message, 0, size));
    platform::Sleep(reply.delay);
    if (!reply.bytes.empty())
      WriteFile(pipe, reply.bytes.data(), reply.bytes.size(), &size, nullptr);
  }
  device->HangUp();
}

}  // namespace

UsbPipe::UsbPipe(platform::DeviceClass device_class, sim::UsbFunction& device)
    : path_(device_class == platform::DeviceClass::kUsb ? kUsbPipe : kHidPipe),
      pipe_(CreateNamedPipeA(path_, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                             1, kBufferSize, kBufferSize, 0, nullptr)),
      server_(Serve, pipe_.Get(), &device) {}

// Releases the server, should nobody have come.
UsbPipe::~UsbPipe() {
  const platform::Handle caller(
      CreateFileA(path_, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

}  // namespace vorn::test
