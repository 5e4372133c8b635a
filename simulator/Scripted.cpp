#include "simulator/Scripted.h"

#include <stdexcept>
#include <utility>

#include "common/Text.h"
#include "simulator/World.h"

namespace vorn::sim {

Argument::Argument(double value) : real(value), shown(FormatReal(value)) {}

Argument::Argument(const char* text) : shown("null") {
  if (text == nullptr) return;
  const ByteView content = AsBytes(text);
  bytes.assign(content.begin(), content.end());
  shown = std::string(1, '"').append(text).append(1, '"');
}

Argument::Argument(const void* address, size_t size) : shown("null") {
  if (address == nullptr) return;
  // The const goes because a handler may fill the caller's buffer through `memory`; `bytes` keeps
  // the content from before.
  memory = {static_cast<uint8_t*>(const_cast<void*>(address)), size};
  bytes.assign(memory.begin(), memory.end());
  shown = std::string(1, '<').append(std::to_string(size)).append(" bytes>");
}

void ScriptedLibraries::Script(const std::string& function, Handler handler) {
  scripts_[function] = std::move(handler);
}

void ScriptedLibraries::Script(const std::string& function, int64_t answer) {
  Script(function, [answer](const std::vector<Argument>&) { return answer; });
}

std::vector<std::string> ScriptedLibraries::Shown() const {
  std::vector<std::string> lines;
  for (const Call& call : calls) {
    std::string list;
    for (const Argument& argument : call.arguments) {
      list.append(list.empty() ? "" : ", ").append(argument.shown);
    }
    lines.push_back(call.function + '(' + list + ')');
  }
  return lines;
}

const Call& ScriptedLibraries::Last(const std::string& function) const {
  // Searched from the end, so the latest of several calls wins. The reference may die when `calls`
  // grows.
  for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
    if (call->function == function) return *call;
  }
  throw std::logic_error(function + " was not called");
}

int64_t ScriptedLibraries::Dispatch(const Call& call, int64_t unscripted) {
  // Recorded first, so a handler finds its own call in `calls`, and an unscripted one is kept too.
  calls.push_back(call);
  const auto script = scripts_.find(call.function);
  return script == scripts_.end() ? unscripted : script->second(call.arguments);
}

ScriptedLibraries& Outside() { return TheOne<ScriptedLibraries>(); }

}  // namespace vorn::sim
