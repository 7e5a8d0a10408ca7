// The sysop's tools on the command line: `qorkeno CONFIG --players` and the
// others, read from the parameters after the configuration file's path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

enum class Verb { Maintenance, Players, Scores, DeletePlayer, SetMoney };
enum class Format { Table, Json };

struct Command {
  Verb verb = Verb::Players;
  Format format = Format::Table;
  std::string name;         // --delete-player, --set-money: the player's name (CP437)
  std::int32_t amount = 0;  // --set-money
};

// What the parameters asked for: the command, or why it cannot be done.
struct Parsed {
  std::optional<Command> command;
  std::string error;
};

// Whether a run is the sysop's tool: its second parameter begins with "--"
// (a caller's run has none, "/L" or an IRQ number there).
bool ToolRequested(const std::vector<std::string_view>& params);

// Whether `param` is one of the sub-commands (a sysop who leaves out the
// configuration file gives one first).
bool IsSubCommand(std::string_view param);

// `params` are the parameters after the configuration file's path, as
// given (UTF-8); the name is turned into code page 437, as files hold it.
Parsed ParseCommand(const std::vector<std::string_view>& params);

// A text in single quotes, as messages quote a name or a parameter.
std::string Quoted(std::string_view text);

// A decimal 32-bit signed number: an optional "-" and digits, nothing else.
std::optional<std::int32_t> ParseAmount(std::string_view text);

}  // namespace tools
