#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace vorn::sim {

// The 1-Wire adapter behind the IBFS32 stand-in. Ports 0 to 15 give a session, each only one at a
// time, whether or not the adapter is plugged into them.
struct OneWireAdapter {
  int port = 1;                   // The port that it is plugged into; -1 for none.
  std::set<int> occupied_ports;   // Those whose sessions turn out not to be valid.
  std::optional<int16_t> defect;  // What every reset answers while the adapter is broken.

  std::map<int32_t, int> sessions;  // The port of each session that has not been ended.
  int32_t last_session = 0;
  bool is_set_up = false;  // Until the port is closed.

  // What the master did, each step followed by a blank: "reset", "search", "access", "level(1,2)"
  // or a byte that it sent. It sends FF to read.
  std::string trace;
};

OneWireAdapter& TouchReader();

// Lets the native platform load the stand-in by name, as Windows loads its DLL.
void InstallIBFS32();

}  // namespace vorn::sim
