// The native platform: clock, files, dialogs and libraries of the simulated computer.
#include "simulator/Machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "common/Date.h"
#include "common/Text.h"
#include "platform/EventLog.h"
#include "platform/Files.h"
#include "platform/ForeignText.h"
#include "platform/Library.h"
#include "platform/Locale.h"
#include "platform/Random.h"
#include "platform/SerialPortNames.h"
#include "platform/System.h"
#include "simulator/World.h"

namespace vorn::platform {
namespace {

using sim::Machine;

void NoteDialog(std::string_view caption, std::string_view text) {
  Machine().dialogs.push_back(std::string(caption).append(": ").append(text));
}

void RequireUnlocked(const std::string& path) {
  if (Machine().locked_files.contains(path)) throw std::runtime_error("Cannot open " + path);
}

}  // namespace

Duration Elapsed() {
  const auto step = sim::OneStep();
  return Machine().elapsed;
}

void Sleep(Duration duration) {
  const auto step = sim::OneStep();
  Machine().elapsed += std::max(duration, Duration::zero());
}
CivilTime LocalTime() { return Machine().local_time; }

std::string HostFilePath(std::string_view name) { return std::string("C:\\Host\\").append(name); }

std::optional<std::string> LoadFile(const std::string& path) {
  const auto step = sim::OneStep();
  RequireUnlocked(path);
  const auto found = Machine().files.find(path);
  if (found == Machine().files.end()) return std::nullopt;
  return found->second;
}

void SaveFile(const std::string& path, std::string_view content) {
  const auto step = sim::OneStep();
  RequireUnlocked(path);
  Machine().files[path] = content;
}

bool AppendToFile(const std::string& path, std::string_view content) {
  const auto step = sim::OneStep();
  if (!Machine().files.contains(path) || Machine().locked_files.contains(path)) return false;
  Machine().files[path] += content;
  return true;
}

// The simulated user writes dates as a Chinese Windows does: 2024/12/5 8:30:00.
std::optional<double> ParseUserDateTime(std::string_view text) {
  CivilTime time;
  int used = 0;
  const std::string copy(text);
  std::sscanf(copy.c_str(), "%4d/%2d/%2d%n %2d:%2d:%2d%n", &time.year, &time.month, &time.day,
              &used, &time.hour, &time.minute, &time.second, &used);
  if (static_cast<size_t>(used) != text.size()) return std::nullopt;
  return EncodeDate(time);
}

std::string FormatUserDateTime(double date) {
  const CivilTime time = DecodeDate(date);
  return std::to_string(time.year) + '/' + std::to_string(time.month) + '/' +
         std::to_string(time.day) + ' ' + std::to_string(time.hour) + ':' +
         PadZeroLeft(2, time.minute) + ':' + PadZeroLeft(2, time.second);
}

std::vector<std::string> SerialPortNames() { return Machine().serial_port_names; }

int WindowsMajorVersion() { return Machine().windows_major_version; }

void LogEvent(std::string_view source, std::string_view text) {
  Machine().events.push_back(std::string(source).append(": ").append(text));
}

uint32_t RandomBelow(uint32_t limit) { return Machine().next_random++ % limit; }

ComScope::ComScope() : initialised_(true) {
  const auto step = sim::OneStep();
  ++Machine().com_scopes;
}

ComScope::~ComScope() {
  const auto step = sim::OneStep();
  if (initialised_) --Machine().com_scopes;
}

void ShowInformation(std::string_view text, std::string_view caption) { NoteDialog(caption, text); }

bool AskYesNo(std::string_view text, std::string_view caption) {
  NoteDialog(caption, text);
  return Machine().answers_yes;
}

Choice AskChoice(std::string_view caption, std::string_view upper, std::string_view lower) {
  NoteDialog(caption, std::string(upper).append(" / ").append(lower));
  return Machine().choice;
}

// All of the simulated computer's memory is readable.
std::string CopyForeignText(const char* text, size_t limit) {
  return text == nullptr ? std::string() : std::string(text, strnlen(text, limit));
}

Library::Library(const std::string& file_name) : module_(nullptr) {
  const auto step = sim::OneStep();
  const auto found = Machine().libraries.find(file_name);
  if (found == Machine().libraries.end()) return;
  module_ = &found->second;
  ++Machine().loaded_libraries;
}

Library::~Library() {
  const auto step = sim::OneStep();
  if (IsLoaded()) --Machine().loaded_libraries;
}

void* Library::Address(const char* name) const {
  if (!IsLoaded()) return nullptr;
  const auto& exports = *static_cast<const std::map<std::string, void*>*>(module_);
  const auto found = exports.find(name);
  return found == exports.end() ? nullptr : found->second;
}

}  // namespace vorn::platform
