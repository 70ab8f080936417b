// Edit masks: parsing the mask language, converting between the edit text
// (what the control shows, literals and blanks included) and the text the
// program reads, and the editing steps of a masked edit (typing, deleting,
// pasting, moving the caret over literals). Portable: the window part only
// feeds keys in and writes the result back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Maskutils {

enum TMaskCharType { mcLiteral, mcMask, mcMaskOpt };
enum TMaskCase { mcNoCase, mcUpper, mcLower };

// One position of the edit text.
struct TMaskPos {
  TMaskCharType Type = mcLiteral;
  char Ch = 0;  // the literal, or the mask character (L l A a C c 0 9 #)
  TMaskCase Case = mcNoCase;
};

constexpr char DefaultBlank = '_';
constexpr size_t npos = static_cast<size_t>(-1);

// A parsed edit mask "mask;save literals;blank". The date and time
// separators are taken from the locale globals when the mask is parsed.
class TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(const std::string& Mask);

  bool IsMasked() const { return !pos_.empty(); }
  // Positions of the edit text.
  size_t Length() const { return pos_.size(); }
  const TMaskPos& Pos(size_t i) const { return pos_[i]; }
  bool IsLiteral(size_t i) const { return i >= pos_.size() || pos_[i].Type == mcLiteral; }
  char Blank() const { return blank_; }
  bool SaveLiterals() const { return save_; }
  // '!': optional characters are leading blanks of the text, not trailing.
  bool Reversed() const { return reversed_; }

  // The edit text with every position blank.
  std::string EmptyEditText() const;
  // The character c becomes at position i (case applied), or 0 when the
  // position takes no such character. A space in an optional position is
  // taken as a blank.
  char Accept(size_t i, char c) const;
  // First editable position at or after i (Length() when none).
  size_t NextEditable(size_t i) const;
  // Last editable position before i (npos when none).
  size_t PrevEditable(size_t i) const;

  // Any text made into a valid edit text of exactly Length() characters:
  // literals restored, characters a position does not take blanked.
  std::string Normalize(const std::string& Edit) const;
  // The program's text: the entered characters (with the literals when the
  // mask saves them), blanks as spaces, unfilled optional ones trimmed.
  std::string TextFromEdit(const std::string& Edit) const;
  // The edit text for a program's text (with literals when the mask saves
  // them).
  std::string EditFromText(const std::string& Text) const;
  // First required position left blank (npos when the text is complete).
  size_t FirstError(const std::string& Edit) const;

 private:
  std::vector<TMaskPos> pos_;
  char blank_ = DefaultBlank;
  bool save_ = true;
  bool reversed_ = false;
};

// The text a masked edit shows and its selection.
struct TMaskEditState {
  std::string Text;
  size_t SelStart = 0;
  size_t SelLength = 0;
};

// Editing steps; each keeps Text at the mask's length and its literals in
// place. Those returning bool answer false when the key is refused (beep).
bool InputChar(const TEditMask& M, TMaskEditState& S, char C);
void DeleteSelection(const TEditMask& M, TMaskEditState& S);
// Backspace: the selection, or the editable character before the caret.
void Backspace(const TEditMask& M, TMaskEditState& S);
// Delete: the selection, or the character at the caret.
void DeleteKey(const TEditMask& M, TMaskEditState& S);
// Pasting: the selection is cleared, then the characters are entered from
// the caret on; literals of the mask found in Value are stepped over. Stops
// at the first character that does not fit, or at the end of the mask.
bool Paste(const TEditMask& M, TMaskEditState& S, const std::string& Value);
// Caret moves that skip literals.
void CaretRight(const TEditMask& M, TMaskEditState& S);
void CaretLeft(const TEditMask& M, TMaskEditState& S);
void CaretHome(const TEditMask& M, TMaskEditState& S);
void CaretEnd(const TEditMask& M, TMaskEditState& S);

}  // namespace Maskutils
