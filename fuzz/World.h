// A counter with a contact-card reader and a factory SLE4442 card, as each fuzzer run finds it.
#pragma once

#include <string_view>

#include "cardlib/Library.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "settings/SampleKeys.h"
#include "simulator/World.h"
#include "simulator/cards/Card.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/Readers.h"

namespace vorn::fuzz {

inline void SaveSettings(std::string_view file_name, std::string_view utf8) {
  platform::SaveFile(platform::HostFilePath(file_name), platform::ToGbk(utf8));
}

// Reader type 4 on COM1, for the card library and the control alike, and the sample keys.
inline void SetUpCounter() {
  sim::ResetWorld();
  SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=4\n");
  SaveSettings("CardKeys.ini", kSampleKeys);
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n");
  sim::PlugInReader(4);
  sim::Slot().Insert<sim::Sle4442>();
  cardlib::StartLibrary();
}

}  // namespace vorn::fuzz
