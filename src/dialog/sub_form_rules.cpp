#include "dialog/sub_form_rules.h"

#include <algorithm>

namespace {

// Worked out wide, so that no stored value, however far out, overflows on its way in.
int Clamped(int64_t value, PositionRange range) {
  return static_cast<int>(std::clamp<int64_t>(value, range.Min, range.Max));
}

}  // namespace

bool operator==(const SubFormPositions& a, const SubFormPositions& b) {
  return a.Number == b.Number && a.Length == b.Length && a.Delay == b.Delay &&
         a.ThickIndex == b.ThickIndex;
}

SubFormPositions TSubFormRules::PositionsFor(const Settings& settings) {
  SubFormPositions positions;
  positions.Number = Clamped(int64_t{settings.Number} + 1, kNumberRange);
  positions.Length = Clamped(settings.Length, kLengthRange);
  // The speed bar runs the other way from the delay: right is fast.
  positions.Delay = Clamped(int64_t{101} - settings.Delay, kDelayRange);
  positions.ThickIndex = Clamped(int64_t{settings.Thick} - 1, kThickIndexRange);
  return positions;
}

Settings TSubFormRules::SettingsFor(const SubFormPositions& positions) {
  Settings settings;
  settings.Number = static_cast<int16_t>(Clamped(positions.Number, kNumberRange) - 1);
  settings.Length = static_cast<int16_t>(Clamped(positions.Length, kLengthRange));
  settings.Delay = 101 - Clamped(positions.Delay, kDelayRange);
  settings.Thick = static_cast<int16_t>(Clamped(positions.ThickIndex, kThickIndexRange) + 1);
  settings.AllDraw = false;
  return settings;
}

SubFormPositions TSubFormRules::FormCreate() const {
  return PositionsFor(LoadDialogSettings(files_.Read));
}

void TSubFormRules::Save(const SubFormPositions& positions) const {
  SaveSettings(files_, SettingsFor(positions));
}

std::string TSubFormRules::NumberHint(int position) {
  return std::to_string(position) + "本";
}

std::string TSubFormRules::LengthHint(int position) {
  return std::to_string(position) + "節";
}
