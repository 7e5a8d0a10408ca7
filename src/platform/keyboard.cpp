#include "platform/keyboard.h"

#include <string>

#include "platform/testing.h"
#include "platform/wait.h"

namespace platform {

namespace {

enum class Source { Scripted, None, Terminal };
Source source = Source::Scripted;
std::string scripted;
std::size_t scriptedPos = 0;

}  // namespace

bool LocalKeyPending() {
  switch (source) {
    case Source::Scripted:
      return scriptedPos < scripted.size();
    case Source::None:
    case Source::Terminal:
      return false;
  }
  return false;
}

std::uint8_t ReadLocalByte() {
  while (!LocalKeyPending()) WaitForInput(-1);
  return static_cast<std::uint8_t>(scripted[scriptedPos++]);
}

void UseScriptedKeys() {
  source = Source::Scripted;
  scripted.clear();
  scriptedPos = 0;
}

void PushKeys(std::string_view bytes) { scripted.append(bytes); }

std::string_view ExtendedKey(std::uint8_t scanCode) {
  static char keys[256][2];
  keys[scanCode][0] = 0;
  keys[scanCode][1] = static_cast<char>(scanCode);
  return std::string_view(keys[scanCode], 2);
}

bool ScriptedKeysLeft() { return source == Source::Scripted && scriptedPos < scripted.size(); }

void UseNoKeyboard() { source = Source::None; }

}  // namespace platform
