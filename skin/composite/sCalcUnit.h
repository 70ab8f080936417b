// The calculator's engine, free of windows: the display text, the pending
// operand and operator, the memory and the status, driven by one key at a
// time. The form shows the text and carries out what a key asks of it
// (clipboard, writing the result back, closing).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classlib/rtl/System.h"

enum TsCalcState : uint8_t { csFirst, csValid, csError };

namespace Scalcunit {

inline constexpr const char* ErrorText = "Error";

// What a key asks of the form besides the display.
struct TacCalcEffect {
  bool Copy = false;       // the display text to the clipboard
  bool Paste = false;      // the clipboard's text through PasteText
  bool Transfer = false;   // the result into the linked edit
  bool Close = false;      // the form closes (after a transfer, when it is a popup)
  bool FocusEdit = false;  // the linked edit takes the focus
};

class TacCalcEngine {
 public:
  // key: the character, or 3 (copy), 22 (paste), 8, 13, 27; linked: a
  // numeric edit takes the result.
  TacCalcEffect CalcKey(char key, bool linked);

  void CheckFirst();
  void Clear();
  void Error();
  Extended GetDisplay() const;
  // A value that is not finite shows "Error".
  void SetDisplay(Extended x);
  void SetText(const std::string& s);
  // Without the currency string, trimmed; a text that does not convert
  // shows "0". The status stays.
  void PasteText(const std::string& clip, const std::string& currency);

  // The memory keys.
  void MemoryClear();
  void MemoryStore();
  void MemoryAdd();
  void MemoryRecall();

  const std::string& Text() const { return text_; }
  TsCalcState Status() const { return status_; }
  Extended Memory() const { return memory_; }
  Extended Operand() const { return operand_; }
  char Operator() const { return operator_; }
  uint8_t Precision() const { return precision_; }
  void SetPrecision(uint8_t p) { precision_ = p; }

  // Runs after the display text changed.
  std::function<void()> OnTextChanged;

 private:
  // The operator step of "%", "*", "+", "-", "/", "=" and a late Enter.
  void OperatorStep(char key);
  // The display from a computed value: "Error" unless it is finite.
  void Result(Extended x);

  std::string text_ = "0";
  Extended operand_ = 0;
  Extended memory_ = 0;
  uint8_t precision_ = 16;
  TsCalcState status_ = csFirst;
  char operator_ = '=';
};

}  // namespace Scalcunit
