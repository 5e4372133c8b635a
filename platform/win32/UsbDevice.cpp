#include "platform/UsbDevice.h"

// clang-format off
#include <windows.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}
// clang-format on

#include <cstddef>

#include "platform/win32/Handle.h"
#include "platform/win32/Timeout.h"

namespace vorn::platform {
namespace {

constexpr Duration kWriteTimeout = std::chrono::seconds(1);

GUID InterfaceClass(DeviceClass device_class) {
  GUID id{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
  if (device_class == DeviceClass::kHid) HidD_GetHidGuid(&id);
  return id;
}

std::optional<std::string> InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& member) {
  using Detail = SP_DEVICE_INTERFACE_DETAIL_DATA_A;
  DWORD size = 0;
  SetupDiGetDeviceInterfaceDetailA(set, &member, nullptr, 0, &size, nullptr);
  if (size < sizeof(Detail)) return std::nullopt;

  std::vector<char> record(size + 1);  // The extra byte ends the path in any case.
  auto* detail = reinterpret_cast<Detail*>(record.data());
  detail->cbSize = sizeof(Detail);
  if (!SetupDiGetDeviceInterfaceDetailA(set, &member, detail, size, nullptr, nullptr)) {
    return std::nullopt;
  }
  return &record[offsetof(Detail, DevicePath)];
}

}  // namespace

std::vector<std::string> DevicePaths(DeviceClass device_class) {
  const GUID id = InterfaceClass(device_class);
  HDEVINFO set = SetupDiGetClassDevsA(&id, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return {};
  const std::unique_ptr<void, decltype(&SetupDiDestroyDeviceInfoList)> owner(
      set, &SetupDiDestroyDeviceInfoList);

  std::vector<std::string> paths;
  SP_DEVICE_INTERFACE_DATA member{};
  member.cbSize = sizeof member;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &id, index, &member); ++index) {
    if (const auto path = InterfacePath(set, member)) paths.push_back(*path);
  }
  return paths;
}

struct UsbDevice::Native {
  // Runs one overlapped request and gives the bytes moved. At the time-out it is cancelled and then
  // waited for, since the driver owns the buffer until it has answered.
  template <class Begin>
  std::optional<DWORD> Request(Duration timeout, Begin begin) const {
    OVERLAPPED request{};
    request.hEvent = finished.Get();
    bool cancelled = false;
    if (!begin(file.Get(), &request)) {
      if (GetLastError() != ERROR_IO_PENDING) return std::nullopt;
      cancelled = WaitForSingleObject(request.hEvent, ToMilliseconds(timeout)) != WAIT_OBJECT_0;
      if (cancelled) CancelIo(file.Get());
    }
    DWORD moved = 0;
    if (GetOverlappedResult(file.Get(), &request, &moved, TRUE)) return moved;
    if (cancelled && GetLastError() == ERROR_OPERATION_ABORTED) return 0;
    return std::nullopt;
  }

  Handle file;
  Handle finished;
};

UsbDevice::UsbDevice(const std::string& path, DeviceClass device_class) {
  const DWORD sharing =
      device_class == DeviceClass::kHid ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  Native opened{Handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr)),
                Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr))};
  if (opened.file && opened.finished) native_ = std::make_unique<Native>(std::move(opened));
}

UsbDevice::~UsbDevice() = default;

bool UsbDevice::Write(ByteView bytes) {
  return native_->Request(kWriteTimeout, [&](HANDLE file, OVERLAPPED* request) {
    return WriteFile(file, bytes.data(), bytes.size(), nullptr, request);
  }) >= bytes.size();
}

std::optional<Bytes> UsbDevice::Read(size_t most, Duration timeout) {
  Bytes bytes(most);
  const auto count = native_->Request(timeout, [&](HANDLE file, OVERLAPPED* request) {
    return ReadFile(file, bytes.data(), most, nullptr, request);
  });
  if (!count || *count > most) return std::nullopt;
  bytes.resize(*count);
  return bytes;
}

std::optional<UsbDevice::ReportLengths> UsbDevice::HidReportLengths() const {
  PHIDP_PREPARSED_DATA description = nullptr;
  if (!HidD_GetPreparsedData(native_->file.Get(), &description)) return std::nullopt;
  HIDP_CAPS capabilities{};
  const bool known = HidP_GetCaps(description, &capabilities) == HIDP_STATUS_SUCCESS;
  HidD_FreePreparsedData(description);
  if (!known) return std::nullopt;
  return ReportLengths{capabilities.OutputReportByteLength, capabilities.InputReportByteLength};
}

}  // namespace vorn::platform
