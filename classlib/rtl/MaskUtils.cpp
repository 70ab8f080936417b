/*
 * Parses an edit mask and applies it to the text typed into a masked field. The TEditMask
 * constructor turns the mask into pos_, one entry per character of the edit text, either a literal
 * or an input position with its case rule. From then on index i of the edit text and pos_[i]
 * belong together, and unfilled positions hold the blank character. TextFromEdit and EditFromText
 * convert between that edit text and the stored value. The free functions are the keyboard and
 * paste actions on a TMaskEditState; each first brings the state into line with the mask through
 * Fix, directly or through DeleteSelection.
 */
#include "classlib/rtl/MaskUtils.h"

#include <algorithm>

#include "classlib/rtl/SysUtils.h"

namespace Maskutils {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Letters of Windows-1252.
bool IsLetter(char c) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and miss the
  // cases below.
  auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  switch (u) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
      return true;
    default:
      return u >= 0xC0 && u != 0xD7 && u != 0xF7;
  }
}

bool IsMaskChar(char c) {
  switch (c) {
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
    case '0':
    case '9':
    case '#':
      return true;
    default:
      return false;
  }
}

bool IsRequired(char c) {
  // The other mask characters, "#" among them, may stay blank; FirstError reports only these four.
  return c == 'L' || c == 'A' || c == 'C' || c == '0';
}

}  // namespace

TEditMask::TEditMask(const std::string& Mask) {
  // The fields are split at the first two separators that are not escaped.
  size_t sep = std::string::npos;
  for (size_t i = 0; i < Mask.size(); ++i) {
    if (Mask[i] == '\\') {
      // Steps over the escaped character, so "\;" stays in the body and does not end it.
      ++i;
    } else if (Mask[i] == ';') {
      sep = i;
      break;
    }
  }
  const std::string body = Mask.substr(0, sep);
  if (sep != std::string::npos) {
    const std::string rest = Mask.substr(sep + 1);
    const size_t sep2 = rest.find(';');
    const std::string saveField = rest.substr(0, sep2);
    // Only a field starting with "0" turns saving of literals off. "99/99;0;_" gives the body
    // "99/99", no literals in the value and "_" as the blank.
    save_ = saveField.empty() || saveField[0] != '0';
    if (sep2 != std::string::npos && sep2 + 1 < rest.size()) blank_ = rest[sep2 + 1];
  }

  TMaskCase cs = mcNoCase;
  auto literal = [this](char c) { pos_.push_back({mcLiteral, c, mcNoCase}); };
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    const char next = i + 1 < body.size() ? body[i + 1] : 0;
    if (c == '!') {
      // Applies to the whole mask, wherever the "!" stands.
      reversed_ = true;
    } else if ((c == '<' && next == '>') || (c == '>' && next == '<')) {
      cs = mcNoCase;
      ++i;
    } else if (c == '>') {
      cs = mcUpper;
    } else if (c == '<') {
      cs = mcLower;
    } else if (c == '\\') {
      // The escaped character becomes a literal even if it is a mask character; a backslash at the
      // very end adds nothing.
      if (i + 1 < body.size()) literal(body[++i]);
    } else if (IsMaskChar(c)) {
      // The case rule in force is copied into the position, so ">L<l" makes the first letter upper
      // and the second lower case.
      pos_.push_back({IsRequired(c) ? mcMask : mcMaskOpt, c, cs});
    } else if (c == ':') {
      // The separator is read now, so a later change of the setting does not affect this mask.
      literal(Sysutils::TimeSeparator);
    } else if (c == '/') {
      literal(Sysutils::DateSeparator);
    } else if (c == '_') {
      literal(' ');
    } else {
      literal(c);
    }
  }
}

std::string TEditMask::EmptyEditText() const {
  std::string s(pos_.size(), blank_);
  for (size_t i = 0; i < pos_.size(); ++i)
    if (pos_[i].Type == mcLiteral) s[i] = pos_[i].Ch;
  return s;
}

// Returns the character to store, which may differ from c in case, or 0 when position i refuses
// it.
char TEditMask::Accept(size_t i, char c) const {
  if (IsLiteral(i)) return 0;
  const TMaskPos& p = pos_[i];
  const bool anyChar = p.Ch == 'C' || p.Ch == 'c';
  // A space clears an optional position and is refused by a required one. "C" and "c" take it as
  // an ordinary character.
  if (c == ' ' && !anyChar) return p.Type == mcMaskOpt ? blank_ : 0;
  bool ok = false;
  switch (p.Ch) {
    case 'L':
    case 'l':
      ok = IsLetter(c);
      break;
    case 'A':
    case 'a':
      ok = IsLetter(c) || IsDigit(c);
      break;
    case 'C':
    case 'c':
      ok = static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
      break;
    case '0':
    case '9':
      ok = IsDigit(c);
      break;
    case '#':
      ok = IsDigit(c) || c == '+' || c == '-';
      break;
    default:
      break;
  }
  if (!ok) return 0;
  if (p.Case == mcUpper) return Sysutils::AnsiUpperCase(std::string(1, c))[0];
  if (p.Case == mcLower) return Sysutils::AnsiLowerCase(std::string(1, c))[0];
  return c;
}

size_t TEditMask::NextEditable(size_t i) const {
  for (size_t j = i; j < pos_.size(); ++j)
    if (pos_[j].Type != mcLiteral) return j;
  // No input position from i on gives the length, which callers use as the caret place behind the
  // text.
  return pos_.size();
}

size_t TEditMask::PrevEditable(size_t i) const {
  // Looks strictly before i, and the clamp lets callers pass a position beyond the end.
  for (size_t j = std::min(i, pos_.size()); j > 0; --j)
    if (pos_[j - 1].Type != mcLiteral) return j - 1;
  return npos;
}

// The result has the mask's length: short text is filled with blanks, long text is cut, literals
// are put back and refused characters become blanks.
std::string TEditMask::Normalize(const std::string& Edit) const {
  std::string out = EmptyEditText();
  for (size_t i = 0; i < pos_.size() && i < Edit.size(); ++i) {
    if (pos_[i].Type == mcLiteral || Edit[i] == blank_) continue;
    const char a = Accept(i, Edit[i]);
    if (a) out[i] = a;
  }
  return out;
}

std::string TEditMask::TextFromEdit(const std::string& Edit) const {
  const std::string e = Normalize(Edit);
  std::string chars;
  for (size_t i = 0; i < pos_.size(); ++i)
    if (pos_[i].Type != mcLiteral) chars += e[i];
  // Counted before trimming, because a reversed mask needs the full number to place the rest at
  // the right end.
  const size_t slots = chars.size();
  if (reversed_) {
    size_t k = 0;
    while (k < chars.size() && chars[k] == blank_) ++k;
    chars.erase(0, k);
  } else {
    while (!chars.empty() && chars.back() == blank_) chars.pop_back();
  }
  // Blanks inside the value must keep their place, so "1_/2_" in "99/99" gives "1 2" without
  // literals and "1 /2 " with them.
  std::replace(chars.begin(), chars.end(), blank_, ' ');
  if (!save_) return chars;
  // With the literals: the characters go back into their places, unfilled
  // ones as spaces.
  std::string out(pos_.size(), ' ');
  const size_t offset = reversed_ ? slots - chars.size() : 0;
  for (size_t i = 0, k = 0; i < pos_.size(); ++i) {
    if (pos_[i].Type == mcLiteral) {
      out[i] = pos_[i].Ch;
      continue;
    }
    // k counts input positions only. In a reversed "99/99" holding "__/12", two of four characters
    // remain, so offset is 2 and they land behind the slash.
    if (k >= offset && k - offset < chars.size()) out[i] = chars[k - offset];
    ++k;
  }
  return out;
}

std::string TEditMask::EditFromText(const std::string& Text) const {
  std::string out = EmptyEditText();
  auto put = [&](size_t i, char c) {
    const char a = Accept(i, c);
    if (a) out[i] = a;
  };
  if (!save_) {
    std::vector<size_t> slots;
    for (size_t i = 0; i < pos_.size(); ++i)
      if (pos_[i].Type != mcLiteral) slots.push_back(i);
    const size_t n = std::min(Text.size(), slots.size());
    // A reversed mask fills from the right: "12" in "99/99" gives "__/12". A refused character
    // still uses up its position, which stays blank.
    const size_t offset = reversed_ ? slots.size() - n : 0;
    for (size_t k = 0; k < n; ++k) put(slots[offset + k], Text[k]);
    return out;
  }
  // The text carries literals: each run of mask positions takes the text up
  // to the literal that ends it, so "1/5/2020" fills "99/99/9999" too.
  size_t in = 0, i = 0;
  while (i < pos_.size()) {
    if (pos_[i].Type == mcLiteral) {
      // A literal missing from the text uses up no input, so "12052020" fills "99/99/9999" as
      // well.
      if (in < Text.size() && Text[in] == pos_[i].Ch) ++in;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < pos_.size() && pos_[j].Type != mcLiteral) ++j;
    const char stop = j < pos_.size() ? pos_[j].Ch : 0;
    std::string take;
    while (in < Text.size() && take.size() < j - i && !(stop && Text[in] == stop)) take += Text[in++];
    // A short run is pushed to its right end in a reversed mask: "1/5/2020" becomes "_1/_5/2020"
    // instead of "1_/5_/2020".
    const size_t offset = reversed_ ? (j - i) - take.size() : 0;
    for (size_t k = 0; k < take.size(); ++k) put(i + offset + k, take[k]);
    i = j;
  }
  return out;
}

size_t TEditMask::FirstError(const std::string& Edit) const {
  const std::string e = Normalize(Edit);
  for (size_t i = 0; i < pos_.size(); ++i)
    if (pos_[i].Type == mcMask && e[i] == blank_) return i;
  return npos;
}

// ---------------------------------------------------------------------------
namespace {

void Fix(const TEditMask& M, TMaskEditState& S) {
  if (S.Text.size() != M.Length()) S.Text = M.Normalize(S.Text);
  // The start is clamped first: the limit for the length subtracts it, and an unsigned difference
  // below 0 would wrap to a huge value.
  S.SelStart = std::min(S.SelStart, M.Length());
  S.SelLength = std::min(S.SelLength, M.Length() - S.SelStart);
}

}  // namespace

void DeleteSelection(const TEditMask& M, TMaskEditState& S) {
  Fix(M, S);
  for (size_t i = S.SelStart; i < S.SelStart + S.SelLength; ++i)
    if (!M.IsLiteral(i)) S.Text[i] = M.Blank();
  S.SelLength = 0;
}

bool InputChar(const TEditMask& M, TMaskEditState& S, char C) {
  Fix(M, S);
  const size_t p = M.NextEditable(S.SelStart);
  // Typing a literal that stands at the caret steps over it.
  for (size_t q = S.SelStart; q < p; ++q) {
    if (M.Pos(q).Ch == C) {
      S.SelStart = p;
      S.SelLength = 0;
      return true;
    }
  }
  if (p >= M.Length()) return false;
  // Checked before the selection is deleted, so a refused key leaves the selected text as it was.
  const char a = M.Accept(p, C);
  if (!a) {
    // The literal the caret has just been moved over: taken, nothing to do.
    for (size_t q = p; q > 0 && M.IsLiteral(q - 1); --q)
      if (M.Pos(q - 1).Ch == C && S.SelLength == 0) return true;
    return false;
  }
  DeleteSelection(M, S);
  S.Text[p] = a;
  // Jumps over literals: in "99/99" the second digit puts the caret at 3, behind the slash.
  S.SelStart = M.NextEditable(p + 1);
  return true;
}

void Backspace(const TEditMask& M, TMaskEditState& S) {
  Fix(M, S);
  if (S.SelLength) {
    DeleteSelection(M, S);
    return;
  }
  // Literals are skipped: with the caret at 3 in "99/99", position 1 is cleared and becomes the
  // caret. Nothing to the right moves up.
  const size_t p = M.PrevEditable(S.SelStart);
  if (p == npos) return;
  S.Text[p] = M.Blank();
  S.SelStart = p;
}

void DeleteKey(const TEditMask& M, TMaskEditState& S) {
  Fix(M, S);
  if (S.SelLength) {
    DeleteSelection(M, S);
    return;
  }
  // The caret stays and the following characters do not shift; a literal is left alone.
  if (!M.IsLiteral(S.SelStart)) S.Text[S.SelStart] = M.Blank();
}

bool Paste(const TEditMask& M, TMaskEditState& S, const std::string& Value) {
  // The selection goes first, even if no character of Value is then accepted.
  DeleteSelection(M, S);
  size_t p = S.SelStart;
  bool all = true;
  for (char c : Value) {
    if (p < M.Length() && M.IsLiteral(p)) {
      if (c == M.Pos(p).Ch) {
        ++p;
        continue;
      }
      // The text leaves this literal out, so the same character is tried behind it: "1205" fills
      // "99/99" as "12/05".
      p = M.NextEditable(p);
    }
    // Never past the end of the mask, however long the text is.
    if (p >= M.Length()) {
      all = false;
      break;
    }
    const char a = M.Accept(p, c);
    if (!a) {
      // The literal that ends this run, typed early ("1/5" into "99/99"):
      // the rest of the run stays blank.
      size_t q = p;
      while (q < M.Length() && !M.IsLiteral(q)) ++q;
      if (q < M.Length() && M.Pos(q).Ch == c) {
        p = q + 1;
        continue;
      }
      // What was placed before the refused character stays; the false result tells the caller that
      // the paste was incomplete.
      all = false;
      break;
    }
    S.Text[p++] = a;
  }
  S.SelStart = M.NextEditable(p);
  return all;
}

void CaretRight(const TEditMask& M, TMaskEditState& S) {
  Fix(M, S);
  // From the last input position this leads to the length, the place behind the text, where the
  // caret then stays.
  if (S.SelStart < M.Length()) S.SelStart = M.NextEditable(S.SelStart + 1);
  S.SelLength = 0;
}

void CaretLeft(const TEditMask& M, TMaskEditState& S) {
  Fix(M, S);
  const size_t p = M.PrevEditable(S.SelStart);
  // With only literals to the left the caret does not move.
  if (p != npos) S.SelStart = p;
  S.SelLength = 0;
}

void CaretHome(const TEditMask& M, TMaskEditState& S) {
  Fix(M, S);
  // Leading literals are skipped, so in "(999)" Home leads to 1.
  S.SelStart = M.NextEditable(0);
  S.SelLength = 0;
}

void CaretEnd(const TEditMask& M, TMaskEditState& S) {
  Fix(M, S);
  S.SelStart = M.Length();
  S.SelLength = 0;
}

}  // namespace Maskutils
