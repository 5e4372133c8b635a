// The computer that the native build believes it runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace vorn::sim {

struct Computer {
  // The virtual clock: only waiting moves it.
  platform::Duration elapsed{0};
  platform::CivilTime local_time{2024, 12, 15, 10, 30, 45};

  // Contents by path. Files in the host's folder have the paths that HostFilePath() gives.
  std::map<std::string, std::string> files;
  std::set<std::string> locked_files;

  int windows_major_version = 10;
  int com_scopes = 0;
  std::vector<std::string> serial_port_names;

  // The dialogs that were shown, each as "caption: text", and how the user answers them.
  std::vector<std::string> dialogs;
  bool answers_yes = false;
  platform::Choice choice = platform::Choice::kNone;

  // Every text that the prompt window has shown. Its timer is set for as long as it is open.
  std::vector<std::string> prompts;
  std::function<void()> prompt_timer;

  // How often the host's messages were processed, and what the host does at the next of them.
  int message_rounds = 0;
  std::function<void()> host_message;

  // The application event log, each entry as "source: text".
  std::vector<std::string> events;

  // Random numbers count up from here, so that a test knows them.
  uint32_t next_random = 1;

  // The DLLs that can be loaded by name, with their exports, and how many loads are outstanding.
  std::map<std::string, std::map<std::string, void*>> libraries;
  int loaded_libraries = 0;
};

Computer& Machine();

}  // namespace vorn::sim
