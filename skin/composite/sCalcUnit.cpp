/*
 * Turns single keys into calculator arithmetic on a text display. CalcKey edits the text or hands
 * operators to OperatorStep, which combines the stored operand with the shown number strictly from
 * left to right. The status links the two: csFirst means that the next digit starts a new number,
 * csValid that a number has been entered, and csError blocks every key but C. Numbers are read
 * back from the text, so results carry only the digits shown.
 */
#include "skin/composite/sCalcUnit.h"

#include <cctype>
#include <cmath>

#include "classlib/rtl/SysUtils.h"
#include "skin/core/Acntutils.h"

namespace Scalcunit {

// Opens a fresh entry after a result; in the other two states it does nothing, so editing goes on
// in the present text.
void TacCalcEngine::CheckFirst() {
  if (status_ != csFirst) return;
  status_ = csValid;
  SetText("0");
}

// The old operand may stay: with '=' pending, OperatorStep takes the next number as it is. Memory
// is kept too.
void TacCalcEngine::Clear() {
  status_ = csFirst;
  SetDisplay(0);
  operator_ = '=';
}

void TacCalcEngine::Error() {
  status_ = csError;
  SetText(ErrorText);
}

Extended TacCalcEngine::GetDisplay() const {
  if (status_ == csError) return 0;
  Extended x = 0;
  return Sysutils::TextToFloat(Sysutils::Trim(text_), x) ? x : 0;
}

void TacCalcEngine::SetDisplay(Extended x) {
  if (!std::isfinite(x)) {
    Error();
    return;
  }
  SetText(Sysutils::FloatToStrF(x, Sysutils::ffGeneral, Acntutils::Maxi(2, precision_), 0));
}

void TacCalcEngine::SetText(const std::string& s) {
  // An unchanged text raises no event, so a listener that needs the first text must fetch it
  // itself.
  if (s == text_) return;
  text_ = s;
  if (OnTextChanged) OnTextChanged();
}

void TacCalcEngine::Result(Extended x) {
  // An overflow gives no number a display text could hold.
  if (!std::isfinite(x))
    Error();
  else
    SetDisplay(x);
}

void TacCalcEngine::PasteText(const std::string& clip, const std::string& currency) {
  std::string s = clip;
  // An empty currency must be skipped: it would be found at 0 each time and the loop would never
  // end.
  if (!currency.empty())
    for (size_t p; (p = s.find(currency)) != std::string::npos;) s.erase(p, currency.size());
  Extended x = 0;
  if (Sysutils::TextToFloat(Sysutils::Trim(s), x) && std::isfinite(x))
    SetDisplay(x);
  else
    SetText("0");
}

void TacCalcEngine::MemoryClear() {
  memory_ = 0;
}

void TacCalcEngine::MemoryStore() {
  if (status_ == csError) return;
  status_ = csFirst;
  memory_ = GetDisplay();
}

void TacCalcEngine::MemoryAdd() {
  if (status_ == csError) return;
  status_ = csFirst;
  const Extended m = memory_ + GetDisplay();
  // A sum that overflows leaves the old memory in place.
  if (std::isfinite(m)) memory_ = m;
}

void TacCalcEngine::MemoryRecall() {
  if (status_ == csError) return;
  status_ = csFirst;
  // Moves the status on to csValid, so that a following operator uses the recalled value as an
  // entered number.
  CheckFirst();
  SetDisplay(memory_);
}

// Computes only after an entry; a second operator in a row just replaces the first. 2+3*4= gives 5
// at '*' and 20 at '='.
void TacCalcEngine::OperatorStep(char key) {
  if (status_ == csValid) {
    status_ = csFirst;
    Extended a = GetDisplay();
    // After + or - the percentage is of the first operand: 200+10% adds 20 and shows 220. After *
    // or / it is a plain fraction: 50*10% shows 5.
    if (key == '%') {
      if (operator_ == '*' || operator_ == '/')
        a = a / 100;
      else if (operator_ == '+' || operator_ == '-')
        a = operand_ * a / 100;
    }
    switch (operator_) {
      case '*':
        Result(operand_ * a);
        break;
      case '+':
        Result(operand_ + a);
        break;
      case '-':
        Result(operand_ - a);
        break;
      case '/':
        if (a == 0)
          Error();
        else
          Result(operand_ / a);
        break;
      default:
        break;
    }
  }
  operator_ = key;
  operand_ = GetDisplay();
}

TacCalcEffect TacCalcEngine::CalcKey(char key, bool linked) {
  TacCalcEffect e;
  key = char(std::toupper(uint8_t(key)));
  // Key 0 matches no case, so the error stays until C.
  if (status_ == csError && key != 'C') key = 0;
  switch (key) {
    case 3:
      e.Copy = true;
      break;
    case 22:
      e.Paste = true;
      break;
    case 8:
      CheckFirst();
      // Removing the last digit, also that of "-5", leaves "0" and no lone sign.
      if (text_.size() == 1 || (text_.size() == 2 && text_[0] == '-'))
        SetText("0");
      else
        SetText(text_.substr(0, text_.size() - 1));
      break;
    case ',':
    case '.':
      CheckFirst();
      if (text_.find(Sysutils::DecimalSeparator) == std::string::npos)
        SetText(text_ + Sysutils::DecimalSeparator);
      break;
    case 'C':
      Clear();
      break;
    case 'Q':
    case 'R': {
      status_ = csFirst;
      const Extended x = GetDisplay();
      if (key == 'Q') {
        if (x < 0)
          Error();
        else
          Result(std::sqrt(x));
      } else if (x == 0) {
        Error();
      } else {
        Result(1 / x);
      }
      break;
    }
    case '_':
      SetDisplay(-GetDisplay());
      break;
    case 27:
      if (text_ != "0") {
        Clear();
      } else {
        e.FocusEdit = linked;
        e.Close = true;
      }
      break;
    case 13:
      // With an entry open, Enter first computes; the next Enter finds csFirst and transfers.
      if (status_ == csFirst) {
        if (linked) {
          e.Transfer = true;
          e.Close = true;
        }
        break;
      }
      OperatorStep(key);
      break;
    case '%':
    case '*':
    case '+':
    case '-':
    case '/':
    case '=':
      OperatorStep(key);
      // An error stays on the display: the edit keeps its value.
      if (key == '=' && linked && status_ != csError) e.Transfer = true;
      break;
    default:
      if (key >= '0' && key <= '9') {
        CheckFirst();
        std::string t = text_ == "0" ? std::string() : text_;
        // Digits added after an exponent would change its size, so they are ignored.
        if (t.find('E') != std::string::npos) break;
        // The decimal separator uses up one place; a minus sign gets an extra one.
        const size_t most =
            size_t(Acntutils::Maxi(2, precision_)) + (t.find('-') != std::string::npos ? 1 : 0);
        if (t.size() < most) t += key;
        SetText(t.empty() ? "0" : t);
      }
      break;
  }
  return e;
}

}  // namespace Scalcunit
