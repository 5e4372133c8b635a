#include "platform/UsbDevice.h"

#include "simulator/UsbBus.h"
#include "simulator/World.h"

namespace vorn::platform {
namespace {

// Null once a test has unplugged the device.
sim::UsbSocket* Find(const std::string& path) {
  const auto found = sim::UsbSockets().find(path);
  return found == sim::UsbSockets().end() ? nullptr : &found->second;
}

sim::UsbSocket* Working(const std::string& path) {
  sim::UsbSocket* socket = Find(path);
  return socket == nullptr || socket->broken ? nullptr : socket;
}

}  // namespace

std::vector<std::string> DevicePaths(DeviceClass device_class) {
  const auto step = sim::OneStep();
  std::vector<std::string> paths;
  for (const auto& [path, socket] : sim::UsbSockets()) {
    if (socket.device_class == device_class) paths.push_back(path);
  }
  return paths;
}

struct UsbDevice::Native {
  std::string path;
};

UsbDevice::UsbDevice(const std::string& path, DeviceClass /*device_class*/) {
  const auto step = sim::OneStep();
  sim::UsbSocket* socket = Find(path);
  if (socket == nullptr || socket->open) return;
  socket->open = true;
  socket->replies = {};
  native_ = std::make_unique<Native>(Native{path});
}

UsbDevice::~UsbDevice() {
  const auto step = sim::OneStep();
  sim::UsbSocket* socket = IsOpen() ? Find(native_->path) : nullptr;
  if (socket == nullptr) return;
  socket->open = false;
  if (socket->device != nullptr) socket->device->HangUp();
}

bool UsbDevice::Write(ByteView bytes) {
  const auto step = sim::OneStep();
  sim::UsbSocket* socket = Working(native_->path);
  if (socket == nullptr) return false;
  socket->sent.emplace_back(bytes.begin(), bytes.end());
  if (socket->device != nullptr) socket->replies.Send(socket->device->Receive(bytes));
  return true;
}

std::optional<Bytes> UsbDevice::Read(size_t most, Duration timeout) {
  const auto step = sim::OneStep();
  sim::UsbSocket* socket = Working(native_->path);
  if (socket == nullptr) return std::nullopt;
  return socket->replies.Take(most, socket->reads_wait ? timeout : Duration::zero());
}

std::optional<UsbDevice::ReportLengths> UsbDevice::HidReportLengths() const {
  const auto step = sim::OneStep();
  const sim::UsbSocket* socket = Working(native_->path);
  if (socket == nullptr || socket->device_class != DeviceClass::kHid) return std::nullopt;
  return ReportLengths{sim::kHidReportLength, sim::kHidReportLength};
}

}  // namespace vorn::platform
