// The settings dialog's rules, apart from any toolkit: what FormCreate reads and shows, how the
// bars and the thickness stand for the settings and back, what each button does, and the hints'
// text. Each view of the dialog (the toolkit's form, a native dialog) only shows positions and
// reports the user's, so that the same clicks give the same file.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings.h"
#include "settings/settings_location.h"

// The controls' state: the three bars' positions and the selected thickness (-1: none).
struct SubFormPositions {
  int Number = 16;
  int Length = 10;
  int Delay = 71;
  int ThickIndex = 0;
};
bool operator==(const SubFormPositions& a, const SubFormPositions& b);

// The controls' ranges; a position set outside one is clamped into it.
struct PositionRange {
  int Min;
  int Max;
};
inline constexpr PositionRange kNumberRange{1, 30};
inline constexpr PositionRange kLengthRange{2, 50};
inline constexpr PositionRange kDelayRange{0, 100};
inline constexpr PositionRange kThickIndexRange{-1, 2};

// The hint window's colour, 0x00BBGGRR: aqua.
inline constexpr uint32_t kSubFormHintColor = 0x00FFFF00;

class TSubFormRules {
 public:
  explicit TSubFormRules(SettingsFiles files) : files_(std::move(files)) {}

  // FormCreate: Number, Length, Delay and Thick from the settings file, as the controls show
  // them (Number + 1, Length, 101 - Delay, Thick - 1), each clamped into its control's range.
  SubFormPositions FormCreate() const;
  // btnNormalClick: the positions of the standard settings (Number 15, Length 10, Delay 30,
  // Thick 1). Nothing is saved.
  static SubFormPositions Normal() { return {}; }
  // btnOKClick: all five settings from the positions (AllDraw false) into the settings file;
  // a refused write throws std::runtime_error("<path> に書き込めません") and the dialog stays.
  // The view closes the window once this returns. btnCancelClick saves nothing.
  void Save(const SubFormPositions& positions) const;

  static SubFormPositions PositionsFor(const Settings& settings);
  static Settings SettingsFor(const SubFormPositions& positions);
  // The hints of scrNumber and scrLength for their positions: "16本", "10節".
  static std::string NumberHint(int position);
  static std::string LengthHint(int position);

 private:
  SettingsFiles files_;
};
