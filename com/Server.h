// An in-process server. Server.cpp holds its four entry points.
#pragma once

#include <vector>

#include "com/Automation.h"
#include "com/Description.h"

namespace vorn::com {

struct Server {
  LibraryInfo info;
  std::vector<ServedClass> classes;
};

// Each server gets its own from Serve.cpp.in.
const Server& TheServer();

// Both throw when the registry refuses. Unregistering what is not registered succeeds.
void Register(const Server& server);
void Unregister(const Server& server);

}  // namespace vorn::com
