/*
 * Turns the parameters after the configuration path into a Command, or into an error text with no
 * command. The kVerbs table gives each sub-command its verb, how many operands follow it and
 * whether "--json" may come after them. ParseCommand finds the sub-command, checks the operand
 * count, the optional "--json" and that nothing is left over, then converts the name to code page
 * 437 and reads the amount through ParseAmount. Parameters quoted in messages are converted to
 * code page 437 first.
 */
#include "tools/command.h"

#include "platform/cp437.h"

namespace tools {

namespace {

struct VerbName {
  std::string_view option;
  Verb verb;
  int operands;  // the parameters it takes after it
  bool json;     // it may be followed by --json
};

// Each option appears once, so at most one entry matches a parameter.
constexpr VerbName kVerbs[] = {
    {"--maintenance", Verb::Maintenance, 0, false}, {"--players", Verb::Players, 0, true},
    {"--scores", Verb::Scores, 0, true},            {"--delete-player", Verb::DeletePlayer, 1, false},
    {"--set-money", Verb::SetMoney, 2, false},
};

Parsed Error(std::string text) { return Parsed{std::nullopt, std::move(text)}; }

// A parameter quoted in a message (messages are code page 437, as the console takes them).
std::string QuotedParam(std::string_view utf8) { return Quoted(platform::Utf8ToCp437(utf8)); }

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

bool ToolRequested(const std::vector<std::string_view>& params) {
  return !params.empty() && params[0].substr(0, 2) == "--";
}

bool IsSubCommand(std::string_view param) {
  for (const VerbName& v : kVerbs)
    if (param == v.option) return true;
  return false;
}

std::optional<std::int32_t> ParseAmount(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // At most ten digits, so the value fits in 64 bits and the range check below decides:
  // "-2147483648" gives -2147483648, but "2147483648" is refused.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

Parsed ParseCommand(const std::vector<std::string_view>& params) {
  if (params.empty()) return Error("no sub-command given");
  const VerbName* found = nullptr;
  for (const VerbName& v : kVerbs)
    if (params[0] == v.option) found = &v;
  if (found == nullptr) return Error("unknown sub-command " + QuotedParam(params[0]));

  Command command;
  command.verb = found->verb;
  const std::size_t operands = static_cast<std::size_t>(found->operands);
  // Only verbs with operands can fail here, because the sub-command itself is params[0]; an
  // operand count of 2 asks for both NAME and AMOUNT.
  if (params.size() < 1 + operands)
    return Error(std::string(found->option) + " needs " + (operands == 1 ? "a NAME" : "a NAME and an AMOUNT"));
  std::size_t next = 1 + operands;
  // "--json" is taken only directly after the operands: "--players --json" gives next = 2, so
  // nothing is left over.
  if (found->json && next < params.size() && params[next] == "--json") {
    command.format = Format::Json;
    ++next;
  }
  // "--maintenance --json" ends here, because that verb does not take "--json".
  if (next < params.size()) return Error("unexpected parameter " + QuotedParam(params[next]));

  if (operands >= 1) {
    command.name = platform::Utf8ToCp437(params[1]);
    // An empty name or one made only of blanks is refused after the conversion.
    if (command.name.find_first_not_of(' ') == std::string::npos) return Error("the NAME is empty");
  }
  if (operands == 2) {
    const std::optional<std::int32_t> amount = ParseAmount(params[2]);
    if (!amount)
      return Error("the AMOUNT " + QuotedParam(params[2]) + " is not a whole number from -2147483648 to 2147483647");
    command.amount = *amount;
  }
  return Parsed{command, {}};
}

}  // namespace tools
