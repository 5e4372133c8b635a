#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace vorn::test {

// A file of the source tree, by its path from the root.
inline std::string ProjectFile(const std::string& path) {
  std::ifstream file;
  file.exceptions(std::ios::failbit);
  file.open(PROJECT_DIR "/" + path);
  return (std::ostringstream() << file.rdbuf()).str();
}

}  // namespace vorn::test
