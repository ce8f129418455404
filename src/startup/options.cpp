#include "startup/options.h"

#include <array>
#include <string_view>
#include <vector>

#include "startup/target.h"

namespace {

// Decimal digits only, at most three of them: every range here ends below 1000.
std::optional<int> SmallNumber(const std::string& text) {
  if (text.empty() || text.size() > 3)
    return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct NumberOption {
  std::string_view name;
  int low, high;
};

constexpr std::array<NumberOption, 4> kNumbers = {{
    {"number", 1, 30},
    {"length", 2, 50},
    {"delay", 1, 101},
    {"thick", 1, 3},
}};

}  // namespace

std::optional<SaverOptions> ParseSaverOptions(const std::string& commandLine, std::string& error) {
  const std::vector<std::string> arguments = SplitArguments(commandLine);
  SaverOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The switches that name the window, and -window-id's ID (which ForeignTarget checks).
    if (const TargetSwitch target = TargetSwitchOf(argument); target != TargetSwitch::None) {
      if (target == TargetSwitch::WindowId)
        ++i;
      continue;
    }
    std::string_view name = argument;
    if (name.starts_with("--"))
      name.remove_prefix(2);
    else if (name.starts_with("-"))
      name.remove_prefix(1);
    else
      name = {};
    if (name == "all-draw" || name == "no-all-draw") {
      options.AllDraw = name == "all-draw";
      continue;
    }
    const NumberOption* option = nullptr;
    for (const NumberOption& o : kNumbers) {
      if (!name.empty() && name == o.name)
        option = &o;
    }
    if (!option) {
      error = "unknown option \"" + argument + "\"";
      return std::nullopt;
    }
    const std::string range = std::to_string(option->low) + " to " + std::to_string(option->high);
    if (i + 1 >= arguments.size()) {
      error = argument + " needs a number from " + range;
      return std::nullopt;
    }
    const std::string& text = arguments[++i];
    const auto value = SmallNumber(text);
    if (!value || *value < option->low || *value > option->high) {
      error = argument + " takes a number from " + range + ", not \"" + text + "\"";
      return std::nullopt;
    }
    if (option->name == "number")
      options.Number = static_cast<int16_t>(*value - 1);
    else if (option->name == "length")
      options.Length = static_cast<int16_t>(*value);
    else if (option->name == "delay")
      options.Delay = *value;
    else
      options.Thick = static_cast<int16_t>(*value);
  }
  return options;
}

Settings WithOptions(Settings settings, const SaverOptions& options) {
  settings.Number = options.Number.value_or(settings.Number);
  settings.Length = options.Length.value_or(settings.Length);
  settings.Delay = options.Delay.value_or(settings.Delay);
  settings.Thick = options.Thick.value_or(settings.Thick);
  settings.AllDraw = options.AllDraw.value_or(settings.AllDraw);
  return settings;
}
