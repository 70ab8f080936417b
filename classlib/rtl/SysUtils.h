// String, number, date, file-name and process helpers of the run-time layer.
// Strings are std::string of Windows-1252 bytes. Everything that touches the
// system (files, clock, locale, command line, beeps) goes through a seam that
// tests replace.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/System.h"

namespace Sysutils {

// ---- strings --------------------------------------------------------------

std::string UpperCase(const std::string& s);  // ASCII only
std::string LowerCase(const std::string& s);
std::string AnsiUpperCase(const std::string& s);  // Windows-1252 letters
std::string AnsiLowerCase(const std::string& s);
std::string Trim(const std::string& s);  // drops bytes <= ' ' at both ends
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
int CompareStr(const std::string& a, const std::string& b);   // byte order
int CompareText(const std::string& a, const std::string& b);  // ASCII case folded
bool SameText(const std::string& a, const std::string& b);
int AnsiCompareStr(const std::string& a, const std::string& b);
int AnsiCompareText(const std::string& a, const std::string& b);  // Windows-1252 folded
bool AnsiSameText(const std::string& a, const std::string& b);
std::string StringOfChar(char c, int count);

// ---- integers -------------------------------------------------------------

std::string IntToStr(int64_t value);
// Upper case, at least digits wide; negatives as the two's complement of
// the argument's own width.
std::string IntToHex(int value, int digits);
std::string IntToHex(unsigned value, int digits);
std::string IntToHex(long value, int digits);
std::string IntToHex(unsigned long value, int digits);
std::string IntToHex(long long value, int digits);
std::string IntToHex(unsigned long long value, int digits);
// Value of a hexadecimal digit (either case); -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
int StrToInt(const std::string& s);  // EConvertError on bad text
int64_t StrToInt64(const std::string& s);
int StrToIntDef(const std::string& s, int def);
bool TryStrToInt(const std::string& s, int& value);
// Pascal Val: code 0 on success, else the 1-based position of the first bad
// character (length + 1 for a value out of range).
void Val(const std::string& s, int& value, int& code);
void Val(const std::string& s, int64_t& value, int& code);
void Val(const std::string& s, double& value, int& code);

// ---- floating point -------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

bool TextToFloat(const std::string& s, Extended& value);  // DecimalSeparator, blanks allowed
Extended StrToFloat(const std::string& s);                // EConvertError
Extended StrToFloatDef(const std::string& s, Extended def);
std::string FloatToStr(Extended value);  // ffGeneral, 15 significant digits
std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
std::string FormatFloat(const std::string& format, Extended value);

int64_t Round(Extended value);  // half to even; EInvalidOp out of range
int64_t Trunc(Extended value);  // toward zero; EInvalidOp out of range
Extended Frac(Extended value);
Extended Int(Extended value);
// a * b / c with a 64-bit intermediate, halves away from zero; -1 on c == 0
// or a result outside Integer.
int MulDiv(int a, int b, int c);

// The smaller / larger of two values of one type (mixed types: cast first).
constexpr Integer Min(Integer a, Integer b) {
  return b < a ? b : a;
}
constexpr Int64 Min(Int64 a, Int64 b) {
  return b < a ? b : a;
}
constexpr Single Min(Single a, Single b) {
  return b < a ? b : a;
}
constexpr Double Min(Double a, Double b) {
  return b < a ? b : a;
}
constexpr Extended Min(Extended a, Extended b) {
  return b < a ? b : a;
}
constexpr Integer Max(Integer a, Integer b) {
  return b > a ? b : a;
}
constexpr Int64 Max(Int64 a, Int64 b) {
  return b > a ? b : a;
}
constexpr Single Max(Single a, Single b) {
  return b > a ? b : a;
}
constexpr Double Max(Double a, Double b) {
  return b > a ? b : a;
}
constexpr Extended Max(Extended a, Extended b) {
  return b > a ? b : a;
}

// ---- Format ---------------------------------------------------------------

// One argument of Format (the open array of the class library).
class TVarRec {
 public:
  enum Kind { vtInteger, vtInt64, vtUnsigned, vtExtended, vtString, vtChar, vtPointer };
  TVarRec(int v) : kind_(vtInteger), i_(v) {}
  TVarRec(long v) : kind_(sizeof(long) == 4 ? vtInteger : vtInt64), i_(v) {}
  TVarRec(long long v) : kind_(vtInt64), i_(v) {}
  TVarRec(unsigned v) : kind_(vtUnsigned), i_(static_cast<int64_t>(v)) {}
  TVarRec(unsigned long v) : kind_(sizeof(long) == 4 ? vtUnsigned : vtInt64), i_(static_cast<int64_t>(v)) {}
  TVarRec(unsigned long long v) : kind_(vtInt64), i_(static_cast<int64_t>(v)) {}
  TVarRec(short v) : TVarRec(static_cast<int>(v)) {}
  TVarRec(unsigned short v) : TVarRec(static_cast<int>(v)) {}
  TVarRec(signed char v) : TVarRec(static_cast<int>(v)) {}
  TVarRec(unsigned char v) : TVarRec(static_cast<int>(v)) {}
  TVarRec(bool v) : TVarRec(static_cast<int>(v)) {}
  TVarRec(char v) : kind_(vtChar), i_(static_cast<unsigned char>(v)) {}
  TVarRec(double v) : kind_(vtExtended), f_(v) {}
  TVarRec(float v) : kind_(vtExtended), f_(v) {}
  TVarRec(long double v) : kind_(vtExtended), f_(v) {}
  TVarRec(const char* v) : kind_(vtString), s_(v ? v : "") {}
  TVarRec(const std::string& v) : kind_(vtString), s_(v) {}
  TVarRec(const void* v) : kind_(vtPointer), p_(v) {}

  Kind kind() const { return kind_; }
  // Integer kinds: the value; vtInteger/vtUnsigned as 32-bit for %x.
  int64_t AsInt() const { return i_; }
  Extended AsFloat() const { return f_; }
  const std::string& AsString() const { return s_; }
  const void* AsPointer() const { return p_; }
  bool IsInteger() const { return kind_ == vtInteger || kind_ == vtInt64 || kind_ == vtUnsigned; }

 private:
  Kind kind_;
  int64_t i_ = 0;
  Extended f_ = 0;
  std::string s_;
  const void* p_ = nullptr;
};

// printf-like: %[index:][-][width][.prec]type with type d u x X s c f e g n m p
// and %%; width or precision "*" take an Integer argument. A width written
// with a leading 0 pads numbers with zeros ("%02X"). EConvertError when a
// conversion does not match its argument or an argument is missing.
std::string Format(const std::string& format, std::initializer_list<TVarRec> args);
std::string FormatArgs(const std::string& format, const TVarRec* args, size_t count);
template <class... A>
std::string Format(const std::string& format, const A&... args) {
  const TVarRec list[] = {TVarRec(args)..., TVarRec(0)};
  return FormatArgs(format, list, sizeof...(A));
}

// ---- locale ---------------------------------------------------------------

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string CurrencyString = "$";
  int CurrencyFormat = 0;
  int NegCurrFormat = 0;
  int CurrencyDecimals = 2;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string ShortTimeFormat = "h:nn AMPM";
  std::string LongTimeFormat = "h:nn:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 13> ShortMonthNames;  // [1..12]
  std::array<std::string, 13> LongMonthNames;
  std::array<std::string, 8> ShortDayNames;  // [1..7], Sunday first
  std::array<std::string, 8> LongDayNames;
  TFormatSettings();
};

struct TSysLocale {
  int DefaultLCID = 0x0409;
  int PriLangID = 0x09;  // LANG_ENGLISH
  int SubLangID = 0x01;
  bool FarEast = false;
  bool MiddleEast = false;
};

// Where the locale globals come from. The default gives US English; on
// Windows the system's user locale.
class Locale {
 public:
  virtual ~Locale() = default;
  virtual TFormatSettings FormatSettings() const { return TFormatSettings(); }
  virtual TSysLocale SysLocale() const { return TSysLocale(); }
};

// Installs a locale (null: the default) and refreshes the globals from it.
void SetLocale(std::shared_ptr<Locale> locale);
// Reloads the globals from the installed locale.
void GetFormatSettings();

// The process-wide locale globals.
extern char DecimalSeparator;
extern char ThousandSeparator;
extern std::string CurrencyString;
extern int CurrencyFormat;
extern int NegCurrFormat;
extern int CurrencyDecimals;
extern char DateSeparator;
extern char TimeSeparator;
extern std::string ShortDateFormat;
extern std::string LongDateFormat;
extern std::string ShortTimeFormat;
extern std::string LongTimeFormat;
extern std::string TimeAMString;
extern std::string TimePMString;
extern std::array<std::string, 13> ShortMonthNames;
extern std::array<std::string, 13> LongMonthNames;
extern std::array<std::string, 8> ShortDayNames;
extern std::array<std::string, 8> LongDayNames;
extern TSysLocale SysLocale;

// ---- date and time --------------------------------------------------------

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;

// Time source: wall clock, millisecond ticks and sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TDateTime Now() = 0;       // local time
  virtual uint32_t TickCount() = 0;  // ms, wraps at 2^32
  virtual void Sleep(uint32_t ms) = 0;
};
// Null restores the system clock.
void SetClock(std::shared_ptr<Clock> clock);
Clock& CurrentClock();

TDateTime Now();
TDateTime Date();
TDateTime Time();
uint32_t GetTickCount();
// Milliseconds from start to now across a wrap of the tick counter.
inline uint32_t TicksSince(uint32_t start, uint32_t now) {
  return now - start;
}
void Sleep(uint32_t ms);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError
void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // EConvertError
void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);
int DayOfWeek(TDateTime date);  // Sunday = 1
std::string FormatDateTime(const std::string& format, TDateTime value);
std::string DateTimeToStr(TDateTime value);
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
TDateTime FileDateToDateTime(int32_t fileDate);  // DOS date and time; EConvertError
int32_t DateTimeToFileDate(TDateTime value);

// ---- file names (Windows syntax) -------------------------------------------

constexpr char PathDelim = '\\';
constexpr char DriveDelim = ':';

std::string ExtractFilePath(const std::string& name);  // keeps the trailing '\'
std::string ExtractFileDir(const std::string& name);
std::string ExtractFileName(const std::string& name);
std::string ExtractFileExt(const std::string& name);  // with the dot
std::string ExtractFileDrive(const std::string& name);
std::string ChangeFileExt(const std::string& name, const std::string& ext);
std::string ExpandFileName(const std::string& name);
std::string IncludeTrailingPathDelimiter(const std::string& s);
std::string ExcludeTrailingPathDelimiter(const std::string& s);
bool IsPathDelimiter(const std::string& s, int index);                   // 1-based
int LastDelimiter(const std::string& delimiters, const std::string& s);  // 1-based, 0 none

// ---- files (through Filesystem::Current()) -----------------------------------

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

struct TSearchRec {
  int32_t Time = 0;  // DOS date and time
  int64_t Size = 0;
  int Attr = 0;
  std::string Name;
  int ExcludeAttr = 0;
  std::shared_ptr<void> FindHandle;  // open search; FindClose releases it
};

bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);
bool CreateDir(const std::string& name);
bool RemoveDir(const std::string& name);
bool ForceDirectories(const std::string& dir);  // EInOutError for an empty name
bool DeleteFile(const std::string& name);
bool RenameFile(const std::string& from, const std::string& to);
int64_t FileAge(const std::string& name);  // DOS date and time, -1 if missing
// 0 on success, else an error code (ERROR_FILE_NOT_FOUND = 2, ERROR_NO_MORE_FILES = 18).
int FindFirst(const std::string& path, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);
void ChDir(const std::string& dir);  // EInOutError

// ---- process --------------------------------------------------------------

// The command line: params[0] is the executable's name. Windows builds start
// with the process's own; natively it is empty until set.
void SetCommandLine(std::vector<std::string> params);
// Splits a command-line text as ParamStr does (blanks separate, quotes group).
std::vector<std::string> SplitCommandLine(const std::string& text);
std::string ParamStr(int index);
int ParamCount();

// Beep (MessageBeep on Windows). Tests install a counter; null restores.
void SetBeepHandler(std::function<void()> handler);
void Beep();

// ---- resource strings -----------------------------------------------------

// Where LoadStr finds string-table entries. Windows builds start with the
// modules' own tables (LoadStringA); natively the table is empty until a test
// or the program installs one.
class StringTable {
 public:
  virtual ~StringTable() = default;
  // Module null: the program's own. False when the table has no such entry.
  virtual bool Find(const void* Module, Cardinal Ident, std::string& Text) = 0;
};

// An in-memory table, the same for every module.
class StringTableMap : public StringTable {
 public:
  void Add(Cardinal Ident, std::string Text);
  bool Find(const void* Module, Cardinal Ident, std::string& Text) override;

 private:
  std::vector<std::pair<Cardinal, std::string>> entries_;
};

// Null restores the default.
void SetStringTable(std::shared_ptr<StringTable> table);

// A resourcestring: the module holding it and its string-table id.
struct TResStringRec {
  const void* Module;
  Cardinal Identifier;
};

std::string LoadStr(int Ident);                                // the program's own entry; "" when missing
std::string LoadResString(const TResStringRec* ResStringRec);  // "" when missing or null

// ---- Windows version --------------------------------------------------------

constexpr int VerPlatformWin32s = 0;
constexpr int VerPlatformWin32Windows = 1;
constexpr int VerPlatformWin32NT = 2;

struct TOSVersion {
  int Platform = VerPlatformWin32NT;
  int MajorVersion = 6;  // what Wine reports by default: Windows 7 SP1
  int MinorVersion = 1;
  int BuildNumber = 7601;
  std::string CSDVersion = "Service Pack 1";
};

// The version globals, read by portable code. Filled at start-up from the
// system (natively: TOSVersion's defaults) or from an injected version.
extern int Win32Platform;
extern int Win32MajorVersion;
extern int Win32MinorVersion;
extern int Win32BuildNumber;
extern std::string Win32CSDVersion;

// Installs a version (null: the system's) and refreshes the globals from it.
void SetOSVersion(const TOSVersion* version);

// ---- unit start-up list entries ------------------------------------------------

// Fills the locale and version globals from the installed locale and version
// (the system's on Windows).
void Initialization();
// Drops the installed clock, beep handler, file system, resource source,
// string table and version; safe to call more than once.
void Finalization();

}  // namespace Sysutils
