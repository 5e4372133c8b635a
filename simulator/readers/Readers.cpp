#include "simulator/readers/Readers.h"

#include "simulator/readers/SerialReader.h"
#include "simulator/readers/UsbReaders.h"

namespace vorn::sim {

void PlugInReader(int32_t reader_type) {
  if (reader_type >= 0 && reader_type <= 2) {
    SerialReader().long_form = reader_type != 1;
    SerialLines()[1].device = &SerialReader();
  } else if (reader_type == 3) {
    UsbSockets()[DriverReader::kPath].device = &UsbReader();
  } else if (reader_type == 5 || reader_type == 6) {
    UsbSocket& socket = UsbSockets()[DriverlessReader::kPath];
    socket.device = &HidReader();
    socket.device_class = platform::DeviceClass::kHid;
    socket.reads_wait = true;
  }
}

}  // namespace vorn::sim
