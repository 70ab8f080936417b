// The spin edits' and the time picker's decisions, free of windows: the
// value rules of the integer and decimal edits (limits, steps that saturate,
// which typed character is taken), the spin buttons' repeat schedule and
// arrow geometry, and the time picker's text model (its fields, stepping,
// typing and keys on a text and a selection). The decimal separator comes
// in from outside, so the rules run under any locale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classlib/rtl/System.h"

namespace Sspinedit {

// The spin buttons' repeat: the first click after this long, then one
// every RepeatMs while the button keeps the mouse.
inline constexpr Cardinal FirstRepeatMs = 400;
inline constexpr Cardinal RepeatMs = 100;
// The pair's narrowest width and its width at creation.
inline constexpr Integer MinPairWidth = 15;
inline constexpr Integer PairWidth = 18;
// The skin section of the pair's buttons.
inline constexpr const char* PairSection = "SPEEDBUTTON_SMALL";

// The two buttons' heights for a pair height: the upper takes height div 2.
struct TacPairSplit {
  Integer Upper = 0, Lower = 0;
};
TacPairSplit SplitPair(Integer height);

// The arrow triangle of a button without a glyph, in button coordinates.
struct TacArrow {
  TPoint P[3];
};
TacArrow ArrowPoints(Integer width, Integer height, bool up);

// The edit rectangle's right edge: room kept for the visible pair.
Integer EditRectRight(Integer width, Integer pairWidth, bool pairVisible);

// What a typed character comes to: taken (typed), or refused; a refused
// character is swallowed unless Cleared is false (then the edit still
// types it after the beep).
struct TacCharCheck {
  bool Valid = false;
  bool Cleared = false;
};

// The base edit: signs, digits, the decimal separator and control
// characters other than Enter.
TacCharCheck BaseValidChar(char key, bool allowNegative, bool editorEnabled, char decSep);

// The integer edit's limits and typing.
struct TacIntLimits {
  Integer Min = 0, Max = 0;
  bool AllowNegative = true;
};
Integer CheckValue(Integer v, const TacIntLimits& l);
// The value a text reads as: empty 0, not an integer MinValue.
Integer ReadInt(const std::string& text, Integer minValue);
// v + steps x increment, saturated at the integer range.
Integer StepInt(Integer v, Integer increment, Integer steps);
// Whole notches of a wheel delta.
Integer WheelSteps(Integer delta);

struct TacTypingFacts {
  std::string Text;
  Integer SelStart = 0, SelLength = 0;
  bool EditorEnabled = true;
  bool AllowNegative = true;
};
TacCharCheck IntValidChar(char key, const TacTypingFacts& f, Integer minValue);

// The decimal edit.
struct TacDecLimits {
  Extended Min = 0, Max = 0;
  bool AllowNegative = true;
};
Extended CheckValue(Extended x, const TacDecLimits& l);
// The value write's clamp (before the stored value is set).
Extended ClampWrite(Extended x, const TacDecLimits& l);
// x + steps x increment, kept in the finite range of the type.
Extended StepDec(Extended x, Extended increment, Integer steps);
// The text of a value: fixed format, 18 digits, places decimals.
std::string FormatDec(Extended x, Integer places);
// The conversion of an edited text: empty or "-" is 0; false when the text
// is no number under the separator (the value then stays).
bool ParseDec(const std::string& text, char decSep, Extended& value);

struct TacDecTypingFacts : TacTypingFacts {
  Integer DecimalPlaces = 2;
  bool UseSystemDecSeparator = true;
};
TacCharCheck DecValidChar(char key, const TacDecTypingFacts& f, char sysDecSep);

// ---------------------------------------------------------------------------
// The time picker.

enum TacTimePortion : uint8_t { tvHours, tvMinutes, tvSeconds };

// The picker's text, the edit window's selection and its own state. Caret
// is the 1-based index of the digit being edited.
struct TacTimeModel {
  std::string Text = "00:00:00";
  Integer SelStart = 0, SelLength = 0;
  Integer Caret = 1;
  uint16_t Hour = 0, Min = 0, Second = 0;
  Integer HourLimit = 24;
  bool ShowSeconds = true;
  bool ReadOnly = false;
  bool EditorEnabled = true;
  // Not loading, designing or hidden: the selection may move.
  bool CanHighlight = true;
  bool Loading = false;

  Integer TextLength() const { return ShowSeconds ? 8 : 5; }
  std::string EmptyText() const { return ShowSeconds ? "00:00:00" : "00:00"; }
  uint16_t Sec() const { return ShowSeconds ? Second : 0; }
  bool AllSelected() const;
  TacTimePortion Portion() const;

  // The fields from the text; false when a field is not all digits.
  bool DecodeValue();
  // The time of the text in days; 0 unless it is a complete, valid time.
  TDateTime GetValue();
  void SetValue(TDateTime t);
  // The text of the fields as stored.
  std::string FormatText() const;

  void SetHour(Integer h);
  void SetMin(Integer m);
  void SetSec(Integer s);

  void SetPos(Integer p, bool highlight);
  void HighlightPos(Integer p);
  void IncPos();
  void ReplaceAtPos(Integer p, char c);

  // One step of the field under the selection; true when refused (read-only:
  // beeps with DoBeep).
  bool Step(bool up);
  // True when the character may go in; refused keys are cleared.
  bool IsValidChar(char& key);
};

// A key typed into the picker, the picker's one path: checked; when the
// whole text is selected the caret goes to the first digit; then the base
// edit's step checks the key again where the caret now is and hands a key
// it takes to Ancestor (the edit's own key handling, may be empty), and a
// key still there is written at the caret, which moves on. Typed: a
// character was written; Beep: refused and cleared (the picker's DoBeep
// beep); BaseBeep: refused by the base edit's step (its beep).
struct TacTimeKeyResult {
  bool Typed = false;
  bool Beep = false;
  bool BaseBeep = false;
};
TacTimeKeyResult TimeKeyPress(TacTimeModel& m, char& key, const std::function<void(char&)>& Ancestor);

// Keys the picker handles itself (VK_ codes); Key is cleared when taken.
// Shift-arrows only move the caret (the edit extends the selection).
void TimeKeyDown(TacTimeModel& m, Word& key, bool shift, bool& beep);
// A mouse release: the caret follows the selection or the window's caret.
void TimeMouseUp(TacTimeModel& m);

}  // namespace Sspinedit
