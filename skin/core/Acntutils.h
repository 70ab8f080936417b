// General utilities of the skin engine that need no window system: numbers,
// rectangles, strings and words, ini text held in string lists, paths, and
// the user messages (through a replaceable sink).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classlib/rtl/Strings.h"
#include "classlib/rtl/System.h"
#include "skin/core/sConst.h"

namespace Acntutils {

// A set of 8-bit characters, given as the string of its members.
using TSysCharSet = std::string;

Integer Maxi(Integer a, Integer b);
Integer Mini(Integer a, Integer b);
Integer LimitIt(Integer value, Integer minimum, Integer maximum);
inline Integer CheckLimits(Integer value, Integer minimum, Integer maximum) {
  return LimitIt(value, minimum, maximum);
}
bool Between(Integer value, Integer bound1, Integer bound2);
void Changei(Integer& a, Integer& b);
inline std::string iff(bool c, const std::string& a, const std::string& b) {
  return c ? a : b;
}
inline TObject* iffo(bool c, TObject* a, TObject* b) {
  return c ? a : b;
}
inline Integer iffi(bool c, Integer a, Integer b) {
  return c ? a : b;
}
Integer SumTrans(Integer a, Integer b);
inline uint8_t WordToByte_(uint16_t v) {
  return uint8_t(v);
}
int64_t HexToInt(const std::string& s);
// Locale-free: blanks trimmed, "," taken as "."; 0 for anything malformed.
Extended StringToFloat(const std::string& s);
// False when a character is none of "+-0123456789Ee" and the locale's
// decimal separator; else whether the first 63 characters convert.
bool IsValidFloat(const std::string& s, Extended& value);
// The integer digits of a number written as text, grouped by the locale's
// thousand separator when thousands is set; sign, fraction and exponent
// stay as they are.
std::string FormatFloatStr(const std::string& s, bool thousands);
Integer GetCents(Extended value);
double CurRound(double value);
std::string BoolToStr(bool value);
TCacheInfo MakeCacheInfo(TBitmap* bitmap, Integer x = 0, Integer y = 0);

Integer WidthOf(const TRect& r, bool checkNegative = false);
Integer HeightOf(const TRect& r, bool checkNegative = false);
bool RectIsVisible(const TRect& a, const TRect& b);
bool RectInRect(const TRect& outer, const TRect& inner);
TRect RotateRect(const TRect& r);
TRect RectsAnd(const TRect& a, const TRect& b);
TPoint OffsetPoint(TPoint p, Integer dx, Integer dy);

std::string MakeStr(char c, Integer count);
inline std::string acMakeString(char c, Integer count) {
  return MakeStr(c, count);
}
void acFillString(std::string& s, Integer count, char c);
std::string AddChar(char c, const std::string& s, Integer length);
std::string AddCharR(char c, const std::string& s, Integer length);
std::string DelBSpace(const std::string& s);
std::string DelESpace(const std::string& s);
std::string DelRSpace(const std::string& s);
std::string DelChars(const std::string& s, char c);
std::string ReplaceStr(const std::string& s, const std::string& oldText, const std::string& newText);
bool SubStrInclude(const std::string& sub, const std::string& s, bool ignoreCase);
std::string CorrectString(const std::string& s);
// Lower case with the first character of every word in capitals.
std::string AnsiProperCase(const std::string& s, const TSysCharSet& wordDelims);
bool acSameText(const std::string& a, const std::string& b);
inline bool CharInSet(char c, const TSysCharSet& set) {
  return set.find(c) != std::string::npos;
}

Integer WordCount(const std::string& s, const TSysCharSet& delims);
Integer WordPosition(Integer n, const std::string& s, const TSysCharSet& delims);
std::string ExtractWord(Integer n, const std::string& s, const TSysCharSet& delims);
Integer GetWordNumber(const std::string& word, const std::string& s, const TSysCharSet& delims);
bool IsWordPresent(const std::string& word, const std::string& s, const TSysCharSet& delims);
// pos counts from 1 and moves behind the delimiter.
std::string ExtractSubStr(const std::string& s, Integer& pos, const TSysCharSet& delims);
bool IsEmptyStr(const std::string& s, const TSysCharSet& emptyChars);
inline Integer acWordCount(const std::string& s, const TSysCharSet& d) {
  return WordCount(s, d);
}
inline Integer acWordPosition(Integer n, const std::string& s, const TSysCharSet& d) {
  return WordPosition(n, s, d);
}

// Ini text in string lists: sections gets one string list per section as
// the object of its name; the lists belong to the caller (FreeIniSections).
void GetIniSections(TStringList& lines, TStringList& sections);
void FreeIniSections(TStringList& sections);
void GetIniSection(const std::string& section, TStrings& sections, TStrings& names);
std::string ReadIniString(TStringList* unused, TStringList& sections, const std::string& section,
                          const std::string& key, const std::string& def);
Integer ReadIniInteger(TStringList* unused, TStringList& sections, const std::string& section,
                       const std::string& key, Integer def);

// Published properties by name; a missing property is never an error.
bool HasProperty(TObject* obj, const std::string& prop);
TObject* GetObjProp(TObject* obj, const std::string& prop);
void SetObjProp(TObject* obj, const std::string& prop, TObject* value);
Integer GetIntProp(TObject* obj, const std::string& prop);  // -1 when missing
void SetIntProp(TObject* obj, const std::string& prop, Integer value);
bool CheckSetProp(TObject* obj, const std::string& prop, const std::string& element);
// Adds or removes the element by name (never a part of another element's
// name); the result is false in every case.
bool SetSetPropValue(TObject* obj, const std::string& prop, const std::string& element, bool include);

// Paths.
std::string NormalDir(const std::string& path);
bool ValidFileName(const std::string& name);
// The executable's folder with its final backslash; the program sets it at
// start-up (tests set their own).
extern std::string AppPath;
std::string GetAppPath();

// User messages. The sink shows a box and answers a modal result; type is
// 0 warning, 1 error, 2 information, 3 confirmation; buttons 0 OK, 1 Yes/No.
enum TacMsgKind { mkWarning, mkError, mkInformation, mkConfirmation };
using TacMessageSink = std::function<Integer(const std::string& text, TacMsgKind kind, int buttons)>;
void SetMessageSink(TacMessageSink sink);  // empty: answer 1 (OK) without showing
TacMessageSink MessageSink();
Integer ShowWarning(const std::string& text);
Integer ShowError(const std::string& text);
Integer ShowInformation(const std::string& text);
bool CustomRequest(const std::string& text);
// A warning box with "Alert", the text or the number.
Integer Alert();
Integer Alert(const std::string& text);
Integer Alert(Integer value);
// "Delete this item?" answered with Yes.
bool DeleteRequest();

// Windows 5.1 and later (the version globals of the run time).
bool IsNTFamily();

}  // namespace Acntutils
