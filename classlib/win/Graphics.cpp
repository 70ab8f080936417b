/*
 * Wraps the GDI: fonts, pens and brushes create their handles on demand, a canvas selects them
 * into a device context, and bitmaps, icons and pictures load, save and draw through it. A setter
 * on a font, pen or brush raises OnChanging before its handle is deleted, so the canvas can take
 * the handle out of its DC; the next drawing call selects it again through RequiredState. A bitmap
 * has to give up its canvas DC before its handle is selected elsewhere or deleted. Initialization
 * fills the format table that pictures look classes up in, and Finalization empties it.
 */
#include "classlib/win/Graphics.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "classlib/rtl/BmpReader.h"
#include "classlib/rtl/ByteOrder.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/Trace.h"
#include "classlib/rtl/TypInfo.h"

// The shared colour names carry the system's colour indices.
static_assert(clScrollBar == SysColor(COLOR_SCROLLBAR));
static_assert(clBackground == SysColor(COLOR_BACKGROUND));
static_assert(clActiveCaption == SysColor(COLOR_ACTIVECAPTION));
static_assert(clInactiveCaption == SysColor(COLOR_INACTIVECAPTION));
static_assert(clMenu == SysColor(COLOR_MENU));
static_assert(clWindow == SysColor(COLOR_WINDOW));
static_assert(clWindowFrame == SysColor(COLOR_WINDOWFRAME));
static_assert(clMenuText == SysColor(COLOR_MENUTEXT));
static_assert(clWindowText == SysColor(COLOR_WINDOWTEXT));
static_assert(clCaptionText == SysColor(COLOR_CAPTIONTEXT));
static_assert(clActiveBorder == SysColor(COLOR_ACTIVEBORDER));
static_assert(clInactiveBorder == SysColor(COLOR_INACTIVEBORDER));
static_assert(clAppWorkSpace == SysColor(COLOR_APPWORKSPACE));
static_assert(clHighlight == SysColor(COLOR_HIGHLIGHT));
static_assert(clHighlightText == SysColor(COLOR_HIGHLIGHTTEXT));
static_assert(clBtnFace == SysColor(COLOR_BTNFACE));
static_assert(clBtnShadow == SysColor(COLOR_BTNSHADOW));
static_assert(clGrayText == SysColor(COLOR_GRAYTEXT));
static_assert(clBtnText == SysColor(COLOR_BTNTEXT));
static_assert(clInactiveCaptionText == SysColor(COLOR_INACTIVECAPTIONTEXT));
static_assert(clBtnHighlight == SysColor(COLOR_BTNHIGHLIGHT));
static_assert(cl3DDkShadow == SysColor(COLOR_3DDKSHADOW));
static_assert(cl3DLight == SysColor(COLOR_3DLIGHT));
static_assert(clInfoText == SysColor(COLOR_INFOTEXT));
static_assert(clInfoBk == SysColor(COLOR_INFOBK));

namespace {

// Null means system colours come straight from GetSysColor.
Graphics::TSysColorProvider g_sysColor = nullptr;
// Balance of GDI objects created or adopted here and not yet deleted or released. Icons are not
// counted.
Integer g_liveGdi = 0;
// Zero means the screen has not been measured yet.
Integer g_ppi = 0;

// A null handle is a failed creation and leaves the count alone.
void GdiCreated(const void* h) {
  if (h) ++g_liveGdi;
}
// The count drops only if DeleteObject succeeds, so a handle still selected into a DC stays
// visible as a surplus in LibraryGdiObjects.
void GdiDeleted(HGDIOBJ h) {
  if (h && DeleteObject(h)) --g_liveGdi;
}

struct ColorName {
  TColor Value;
  const char* Name;
};
const ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// Case is folded for A to Z by adding 32, independent of the locale, so "CLRED" equals "clRed".
// The length test comes first and keeps a mere prefix such as "clBtn" from matching.
bool SameAscii(const AnsiString& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Works on its own copy. Registration and lookup both pass extensions through here, which is what
// makes them agree on case.
AnsiString LowerAscii(AnsiString s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

using Byteorder::AppendLe16;
using Byteorder::AppendLe32;
using Byteorder::Le16;
using Byteorder::Le32;

// The depth alone decides: 16 bits give pf16bit whatever the colour masks are, and an unlisted
// depth gives pfCustom.
TPixelFormat BitsToPixelFormat(int bits) {
  switch (bits) {
    case 1:
      return pf1bit;
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      return pf16bit;
    case 24:
      return pf24bit;
    case 32:
      return pf32bit;
    default:
      return pfCustom;
  }
}

// DIB rows are padded to a multiple of 4 bytes. A row 5 pixels wide at 24 bits needs 120 bits:
// (120 + 31) / 32 = 4 words, so 16 bytes for 15 bytes of pixels.
uint32_t StrideOf(int width, int bits) {
  return ((uint32_t(width) * uint32_t(bits) + 31) / 32) * 4;
}

// GetObject reports a top-down section's height as positive (Wine does, so
// the sign cannot be trusted), so the row order is found by flipping the
// first byte in memory and seeing whether GDI's top row changes with it.
bool SectionIsTopDown(HBITMAP bmp, const DIBSECTION& ds) {
  // A negative height is reliable, so the probe below is needed just for positive ones.
  if (ds.dsBmih.biHeight < 0) return true;
  const int h = std::abs(ds.dsBm.bmHeight);
  const int bpp = ds.dsBm.bmBitsPixel;
  // With a single row both orders are the same, and without memory or a depth there is nothing to
  // probe; bottom-up is the answer then.
  if (h < 2 || !ds.dsBm.bmBits || bpp <= 0 || ds.dsBm.bmWidth <= 0) return false;
  const bool bitfields = ds.dsBmih.biCompression == BI_BITFIELDS;
  // Room for a full 256-entry colour table, which GetDIBits writes behind the header for pictures
  // of 8 bits or fewer.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::vector<uint8_t> row(StrideOf(ds.dsBm.bmWidth, bpp));
  HDC dc = CreateCompatibleDC(nullptr);
  // Bottom-up request: scan h - 1 is the top row.
  auto topRow = [&]() {
    // GetDIBits writes into the header and colour table, so both reads have to start from the same
    // cleared request.
    std::fill(info.begin(), info.end(), uint8_t(0));
    auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    hdr->biSize = sizeof(BITMAPINFOHEADER);
    hdr->biWidth = ds.dsBm.bmWidth;
    hdr->biHeight = h;
    hdr->biPlanes = 1;
    hdr->biBitCount = static_cast<WORD>(bpp);
    hdr->biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
    if (bitfields) std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), ds.dsBitfields, sizeof ds.dsBitfields);
    std::fill(row.begin(), row.end(), uint8_t(0));
    const bool ok = GetDIBits(dc, bmp, UINT(h - 1), 1, row.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
                              DIB_RGB_COLORS) == 1;
    // An empty vector marks a failed read and cannot be mistaken for a row of zeros.
    return ok ? row : std::vector<uint8_t>();
  };
  // GDI batches drawing; pending calls must reach the section before its memory is read and
  // written directly.
  GdiFlush();
  // The byte is inverted between the two reads and then restored, so the picture ends up as it
  // was.
  auto* first = static_cast<uint8_t*>(ds.dsBm.bmBits);
  const uint8_t saved = *first;
  const std::vector<uint8_t> before = topRow();
  *first = static_cast<uint8_t>(~saved);
  const std::vector<uint8_t> after = topRow();
  *first = saved;
  DeleteDC(dc);
  // A difference means the first byte in memory belongs to the top row, which is the top-down
  // layout. If either read failed the section is taken as bottom-up.
  return !before.empty() && !after.empty() && before != after;
}

// The whole file is loaded, so the decoders can check their offsets against a known size.
std::vector<uint8_t> ReadFileBytes(const AnsiString& name) {
  std::ifstream f(name, std::ios::binary);
  if (!f) throw EFOpenError("Cannot open file \"" + name + "\"");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Opening truncates an existing file at once. SaveToFile therefore builds the complete contents
// before it calls this, and a failure while encoding leaves the old file untouched.
void WriteFileBytes(const AnsiString& name, const std::vector<uint8_t>& b) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  if (!f) throw EFCreateError("Cannot create file \"" + name + "\"");
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  if (!f) throw EWriteError("Stream write error");
}

// RegisterFileFormat stores Ext in lower case and without its leading dot.
struct FileFormat {
  AnsiString Ext;
  AnsiString Description;
  TGraphicClass Class;
};
// A function-local static is built on first use, so registration works whatever the order in which
// static objects are initialised.
std::vector<FileFormat>& Formats() {
  static std::vector<FileFormat> f;
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------
namespace Graphics {

// Passing null goes back to GetSysColor. Pens and brushes that already have a handle keep the
// colour it was made with.
void SetSysColorProvider(TSysColorProvider provider) {
  g_sysColor = provider;
}

// A set top bit marks a system colour whose low byte is the index: $80000005 is negative as a
// 32-bit value, so element 5 (COLOR_WINDOW) is looked up. Non-negative colours come back
// unchanged.
TColor ColorToRGB(TColor Color) {
  if (Color < 0) {
    int idx = Color & 0xFF;
    DWORD c = g_sysColor ? g_sysColor(idx) : GetSysColor(idx);
    return static_cast<TColor>(c & 0xFFFFFF);
  }
  return Color;
}

namespace {
// A {Value, Name} table looked up both ways; the first name of a value is
// the one written.
template <class Entry, std::size_t N, class V>
bool NameOf(const Entry (&Map)[N], V Value, AnsiString& Ident) {
  // Ident keeps its old contents when nothing matches, so callers must test the result.
  for (const Entry& e : Map)
    if (e.Value == Value) {
      Ident = e.Name;
      return true;
    }
  return false;
}

// Names match without regard to case, and Value is left unset on failure.
template <class Entry, std::size_t N, class V>
bool ValueOf(const Entry (&Map)[N], const AnsiString& Ident, V& Value) {
  for (const Entry& e : Map)
    if (SameAscii(Ident, e.Name)) {
      Value = e.Value;
      return true;
    }
  return false;
}
}  // namespace

bool ColorToIdent(TColor Color, AnsiString& Ident) {
  return NameOf(kColorNames, Color, Ident);
}

bool IdentToColor(const AnsiString& Ident, TColor& Color) {
  return ValueOf(kColorNames, Ident, Color);
}

namespace {
struct CharsetName {
  Integer Value;
  const char* Name;
};
// The first name of a value is the one written.
const CharsetName kCharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {HANGUL_CHARSET, "HANGUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};
}  // namespace

// HANGEUL_CHARSET and HANGUL_CHARSET are both 129: reading accepts either name, while writing
// gives HANGEUL_CHARSET because it stands first in the table.
bool CharsetToIdent(Integer Charset, AnsiString& Ident) {
  return NameOf(kCharsetNames, Charset, Ident);
}

bool IdentToCharset(const AnsiString& Ident, Integer& Charset) {
  return ValueOf(kCharsetNames, Ident, Charset);
}

// A colour without a name becomes a dollar sign and eight hex digits, a form StringToColor reads
// back. Red 1, green 2, blue 3 has the value $030201 and is written as "$00030201".
AnsiString ColorToString(TColor Color) {
  AnsiString s;
  if (ColorToIdent(Color, s)) return s;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(Color));
  return buf;
}

// Tries the colour names first, then hex with a "$" or "0x" prefix, then decimal with an optional
// minus sign. Spaces are not skipped, and a character that is no digit in the base raises
// EConvertError.
TColor StringToColor(const AnsiString& S) {
  TColor c;
  if (IdentToColor(S, c)) return c;
  const char* p = S.c_str();
  int base = 10;
  if (*p == '$') {
    base = 16;
    ++p;
  } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  bool neg = false;
  if (base == 10 && *p == '-') {
    neg = true;
    ++p;
  }
  // Catches an empty string as well as a lone "$", "0x" or "-".
  if (!*p) throw EConvertError("'" + S + "' is not a valid integer value");
  unsigned long long v = 0;
  for (; *p; ++p) {
    int d;
    if (*p >= '0' && *p <= '9')
      d = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f')
      d = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F')
      d = *p - 'A' + 10;
    else
      throw EConvertError("'" + S + "' is not a valid integer value");
    v = v * base + d;
    // Testing after each digit keeps v within 32 bits, so the next multiplication by at most 16
    // cannot overflow the 64-bit total.
    if (v > 0xFFFFFFFFull) throw EConvertError("'" + S + "' is not a valid integer value");
  }
  // Values above $7FFFFFFF wrap to negative ones, which is how "$80000005" becomes a system colour
  // again.
  auto u = static_cast<uint32_t>(v);
  return neg ? -static_cast<TColor>(u) : static_cast<TColor>(u);
}

// Calls Proc in table order. The name is a temporary string that lives just for the call, so Proc
// must copy what it wants to keep.
void GetColorValues(void (*Proc)(const AnsiString& Name, void* Data), void* Data) {
  for (const auto& c : kColorNames) Proc(c.Name, Data);
}

// Measured once and kept for the rest of the process. Fonts copy the value when they are
// constructed and use it to convert between points and pixels.
Integer ScreenPixelsPerInch() {
  if (!g_ppi) {
    HDC dc = GetDC(nullptr);
    g_ppi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    // 96 is the standard Windows density, used when the device reports nothing usable; a zero here
    // would end up as a divisor in the font size conversions.
    if (g_ppi <= 0) g_ppi = 96;
  }
  return g_ppi;
}

Integer LibraryGdiObjects() {
  return g_liveGdi;
}

// Builds the caption|mask pairs of a file dialog filter; a null class takes in all the formats.
// With bmp and ico registered the result is "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps
// (*.bmp)|*.bmp|Icons (*.ico)|*.ico".
AnsiString GraphicFilter(TGraphicClass GraphicClass) {
  AnsiString all, each, masks;
  for (const auto& f : Formats()) {
    if (GraphicClass && !f.Class->InheritsFrom(GraphicClass)) continue;
    if (!masks.empty()) masks += ";";
    masks += "*." + f.Ext;
    each += "|" + f.Description + " (*." + f.Ext + ")|*." + f.Ext;
  }
  all = "All (" + masks + ")|" + masks;
  return all + each;
}

// The caller owns the new object until it passes it on, as TPicture does with SetOwnedGraphic.
TGraphic* CreateGraphic(TGraphicClass GraphicClass) {
  TObject* o = Classes::CreateObject(GraphicClass);
  return As<TGraphic>(o);
}

// Declared ahead because Initialization registers both functions before their definitions.
bool CharsetIdentToInt(const AnsiString& Ident, Int64& Value);
bool CharsetIntToIdent(Int64 Value, AnsiString& Ident);

// Has to run before pictures are loaded by file extension: until then the format table is empty
// and FindGraphicClass finds nothing.
void Initialization() {
  Typinfo::RegisterEnum<TFontPitch>("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
  Typinfo::RegisterEnum<TFontStyle>("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  Typinfo::RegisterEnum<TPenStyle>(
      "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
  Typinfo::RegisterEnum<TPenMode>(
      "TPenMode",
      {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
       "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"});
  Typinfo::RegisterEnum<TBrushStyle>("TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                                     "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
  Typinfo::RegisterEnum<TPixelFormat>("TPixelFormat", {"pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit",
                                                       "pf16bit", "pf24bit", "pf32bit", "pfCustom"});
  // Size is worked out from Height and the font's own pixels per inch, so it is marked as not
  // stored and Height carries the value.
  Typinfo::Register<TFont>()
      .Prop("Charset", &TFont::Charset, &TFont::SetCharset)
      .Prop("Color", &TFont::Color, &TFont::SetColor)
      .Prop("Height", &TFont::Height, &TFont::SetHeight)
      .Prop("Name", &TFont::Name, &TFont::SetName)
      .DefaultText("MS Sans Serif")
      .Prop("Pitch", &TFont::Pitch, &TFont::SetPitch)
      .Default(fpDefault)
      .Prop("Size", &TFont::Size, &TFont::SetSize)
      .Stored(false)
      .Prop("Style", &TFont::Style, &TFont::SetStyle)
      .Default(0)
      .DefaultOf(&TFont::StartStyle);
  Typinfo::Register<TPen>()
      .Prop("Color", &TPen::Color, &TPen::SetColor)
      .Default(clBlack)
      .Prop("Mode", &TPen::Mode, &TPen::SetMode)
      .Default(pmCopy)
      .Prop("Style", &TPen::Style, &TPen::SetStyle)
      .Default(psSolid)
      .Prop("Width", &TPen::Width, &TPen::SetWidth)
      .Default(1);
  Typinfo::Register<TBrush>()
      .Prop("Color", &TBrush::Color, &TBrush::SetColor)
      .Default(clWhite)
      .Prop("Style", &TBrush::Style, &TBrush::SetStyle)
      .Default(bsSolid);
  Typinfo::Register<TBitmap>();
  Typinfo::Register<TIcon>();
  Typinfo::Register<TPicture>();
  TPicture::RegisterFileFormat("bmp", "Bitmaps", TBitmap::StaticClass());
  TPicture::RegisterFileFormat("ico", "Icons", TIcon::StaticClass());
  Filer::RegisterIntegerConsts("Color", ColorIdentToInt, ColorIntToIdent);
  Filer::RegisterIntegerConsts("Charset", CharsetIdentToInt, CharsetIntToIdent);
}

// Adapts IdentToColor to the 64-bit signature the filer registry takes. Value is written only on
// success.
bool ColorIdentToInt(const AnsiString& Ident, Int64& Value) {
  TColor c;
  if (!IdentToColor(Ident, c)) return false;
  Value = c;
  return true;
}

// The bits $80000005 may arrive as -2147483643 or as 2147483653, and both narrow to the same
// TColor. Values outside these ranges are refused first, so that they cannot match by their low 32
// bits alone.
bool ColorIntToIdent(Int64 Value, AnsiString& Ident) {
  // Colours read back from unsigned properties are the same 32-bit patterns.
  return Value >= INT32_MIN && Value <= UINT32_MAX &&
         ColorToIdent(static_cast<TColor>(static_cast<std::uint32_t>(Value)), Ident);
}

bool CharsetIdentToInt(const AnsiString& Ident, Int64& Value) {
  Integer c;
  if (!IdentToCharset(Ident, c)) return false;
  Value = c;
  return true;
}

// The range test comes before the narrowing cast; without it 4294967296 would turn into 0 and be
// named ANSI_CHARSET.
bool CharsetIntToIdent(Int64 Value, AnsiString& Ident) {
  return Value >= 0 && Value <= 255 && CharsetToIdent(static_cast<Integer>(Value), Ident);
}

// The identifier-to-value functions serve as the keys for removing both converter pairs.
// Afterwards no file extension resolves to a class until formats are registered again.
void Finalization() {
  Filer::UnregisterIntegerConsts(ColorIdentToInt);
  Filer::UnregisterIntegerConsts(CharsetIdentToInt);
  Formats().clear();
}

}  // namespace Graphics

// ---------------------------------------------------------------------------
void TGraphicsObject::Changing() {
  // Setters raise this while the old handle still exists, which lets a canvas deselect it in time.
  if (OnChanging) OnChanging(this);
}
// Raised after the new value is stored, so a handler that reads the object sees the new state.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
TFont::TFont() {
  // Taken once per font; Size, SetSize and Assign convert with it.
  ppi_ = Graphics::ScreenPixelsPerInch();
}
// Raises no Changing event, so the handle must already be out of the DC. TCanvas sees to this by
// detaching its DC before it deletes the font.
TFont::~TFont() {
  FreeHandle();
}

// Callers that change a live font raise Changing first. The next call of Handle makes a new font
// from the fields.
void TFont::FreeHandle() {
  if (handle_) {
    GdiDeleted(handle_);
    handle_ = nullptr;
  }
}

// The handle belongs to the font and is valid until the next change of name, height, style,
// charset or pitch. A failed creation leaves null, so the next call tries again.
HFONT TFont::Handle() {
  if (!handle_) {
    // What we don't model (quality, precision, width, family...) comes from
    // the last adopted handle.
    LOGFONTA lf = base_;
    lf.lfHeight = height_;
    // The adopted weight survives while it lies on the same side of FW_BOLD (700) as the style: a
    // light 300 stays 300 for a font that is not bold. Switching bold on gives 700, switching it
    // off 400.
    const bool bold = style_.Contains(fsBold);
    if (bold != (lf.lfWeight >= FW_BOLD)) lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style_.Contains(fsItalic);
    lf.lfUnderline = style_.Contains(fsUnderline);
    lf.lfStrikeOut = style_.Contains(fsStrikeOut);
    lf.lfCharSet = charset_;
    const BYTE pitch = pitch_ == fpFixed      ? FIXED_PITCH
                       : pitch_ == fpVariable ? VARIABLE_PITCH
                                              : DEFAULT_PITCH;
    // The two lowest bits hold the pitch and the rest the family, so the adopted family is kept.
    lf.lfPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & ~3u) | pitch);
    // Cleared first, and at most 31 characters are copied into the 32 bytes, so the name stays
    // terminated.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
    handle_ = CreateFontIndirectA(&lf);
    GdiCreated(handle_);
  }
  return handle_;
}

LOGFONTA TFont::DefaultLogFont() {
  LOGFONTA lf{};
  lf.lfWeight = FW_NORMAL;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  return lf;
}

// Copies the description of Value and does not keep the handle, which stays the caller's. A null
// handle or one GetObject cannot describe changes nothing and raises no event. The colour is kept,
// as a LOGFONT has none.
void TFont::SetHandle(HFONT Value) {
  LOGFONTA lf{};
  if (!Value || !GetObjectA(Value, sizeof lf, &lf)) return;
  Changing();
  FreeHandle();
  // Makes sure of a terminator before the array is read as a C string.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  base_ = lf;
  // Equals compares base_ byte by byte, so a leftover name here would make otherwise equal fonts
  // differ.
  std::memset(base_.lfFaceName, 0, sizeof base_.lfFaceName);  // name_ holds it
  name_ = lf.lfFaceName;
  height_ = lf.lfHeight;
  TFontStyles st;
  if (lf.lfWeight >= FW_BOLD) st.Include(fsBold);
  if (lf.lfItalic) st.Include(fsItalic);
  if (lf.lfUnderline) st.Include(fsUnderline);
  if (lf.lfStrikeOut) st.Include(fsStrikeOut);
  style_ = st;
  charset_ = lf.lfCharSet;
  switch (lf.lfPitchAndFamily & 3) {
    case FIXED_PITCH:
      pitch_ = fpFixed;
      break;
    case VARIABLE_PITCH:
      pitch_ = fpVariable;
      break;
    default:
      pitch_ = fpDefault;
  }
  Changed();
}

// Shared by the font, pen and brush setters, and the order matters. An equal value returns before
// events are raised and keeps the handle; otherwise Changing lets the canvas deselect the handle,
// and only then may it be deleted, the field stored and Changed raised. The return leaves the
// whole setter, not just the macro.
#define MX_FONT_SETTER(Field, v) \
  if (Field == v) return;        \
  Changing();                    \
  FreeHandle();                  \
  Field = v;                     \
  Changed();

void TFont::SetName(const AnsiString& v) {
  MX_FONT_SETTER(name_, v)
}
void TFont::SetHeight(Integer v) {
  // Text a screen can show; a damaged form asking for more would have every
  // control measuring and painting it for minutes.
  if (v < -kMaxFontHeight || v > kMaxFontHeight)
    throw EInvalidOperation("Font height " + std::to_string(v) + " out of range (at most " +
                            std::to_string(kMaxFontHeight) + " pixels)");
  MX_FONT_SETTER(height_, v)
}
void TFont::SetStyle(TFontStyles v) {
  MX_FONT_SETTER(style_, v)
}
void TFont::SetCharset(Byte v) {
  MX_FONT_SETTER(charset_, v)
}
void TFont::SetPitch(TFontPitch v) {
  MX_FONT_SETTER(pitch_, v)
}
// The colour is DC state and no part of the GDI font, so the handle stays. Changed makes the
// canvas drop the font, and the text colour is set again with the next selection.
void TFont::SetColor(TColor v) {
  if (color_ == v) return;
  color_ = v;
  Changed();
}
// A negative height is a character height in pixels, hence the sign change. At 96 pixels per inch
// a height of -11 gives 11 * 72 / 96 = 8.25, rounded to 8 points.
Integer TFont::Size() const {
  return -MulDiv(height_, 72, ppi_);
}
// 8 points at 96 pixels per inch are 10.67 pixels, rounded and stored as -11. Going through
// SetHeight applies its range check as well.
void TFont::SetSize(Integer v) {
  SetHeight(-MulDiv(v, ppi_, 72));
}

// Includes base_, so fonts that differ only in something like the quality of an adopted handle are
// not equal.
bool TFont::Equals(const TFont& o) const {
  return name_ == o.name_ && height_ == o.height_ && color_ == o.color_ && style_ == o.style_ &&
         charset_ == o.charset_ && pitch_ == o.pitch_ && std::memcmp(&base_, &o.base_, sizeof base_) == 0;
}

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (Equals(*f)) return;
    Changing();
    FreeHandle();
    name_ = f->name_;
    // Scales the height so that the point size survives a different density: -16 at 96 pixels per
    // inch becomes -20 at 120, and both are 12 points.
    height_ = MulDiv(f->height_, ppi_, f->ppi_);
    color_ = f->color_;
    style_ = f->style_;
    charset_ = f->charset_;
    pitch_ = f->pitch_;
    base_ = f->base_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// ---------------------------------------------------------------------------
TPen::~TPen() {
  FreeHandle();
}
void TPen::FreeHandle() {
  if (handle_) {
    GdiDeleted(handle_);
    handle_ = nullptr;
  }
}
// The handle stays owned by the pen and is reused until colour, width or style changes.
HPEN TPen::Handle() {
  if (!handle_) {
    // Indexed by TPenStyle, so the entries must stay in the order of that enum.
    static const int kStyles[] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                  PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    LOGPEN lp{};
    lp.lopnStyle = static_cast<UINT>(kStyles[style_]);
    lp.lopnWidth.x = width_;
    // A system colour is resolved here, once; an existing handle does not follow a later change of
    // the system colours.
    lp.lopnColor = static_cast<COLORREF>(Graphics::ColorToRGB(color_));
    handle_ = CreatePenIndirect(&lp);
    GdiCreated(handle_);
  }
  return handle_;
}
void TPen::SetColor(TColor v) {
  MX_FONT_SETTER(color_, v)
}
void TPen::SetWidth(Integer v) {
  MX_FONT_SETTER(width_, v)
}
void TPen::SetStyle(TPenStyle v) {
  MX_FONT_SETTER(style_, v)
}
// The mode reaches the DC through SetROP2 and is no part of the GDI pen, so the handle is kept.
// Changed makes the canvas select the pen again and set the new mode with it.
void TPen::SetMode(TPenMode v) {
  if (mode_ == v) return;
  mode_ = v;
  Changed();
}
void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    Changing();
    FreeHandle();
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// ---------------------------------------------------------------------------
TBrush::~TBrush() {
  FreeHandle();
}
void TBrush::FreeHandle() {
  if (handle_) {
    GdiDeleted(handle_);
    handle_ = nullptr;
  }
}
// A bitmap that is not empty takes precedence over colour and style.
HBRUSH TBrush::Handle() {
  if (!handle_) {
    if (bitmap_ && !bitmap_->Empty()) {
      handle_ = CreatePatternBrush(bitmap_->Handle());
    } else {
      LOGBRUSH lb{};
      lb.lbColor = static_cast<COLORREF>(Graphics::ColorToRGB(color_));
      switch (style_) {
        case bsSolid:
          lb.lbStyle = BS_SOLID;
          break;
        case bsClear:
          lb.lbStyle = BS_HOLLOW;
          break;
        default:
          lb.lbStyle = BS_HATCHED;
          // The hatch constants run in the same order as the styles from bsHorizontal on:
          // bsHorizontal gives 0 (HS_HORIZONTAL) and bsDiagCross gives 5 (HS_DIAGCROSS).
          lb.lbHatch = static_cast<ULONG_PTR>(style_ - bsHorizontal);
      }
      handle_ = CreateBrushIndirect(&lb);
    }
    GdiCreated(handle_);
  }
  return handle_;
}
// Setting a colour makes a clear brush solid, even if the colour is the one it already had; that
// is why the early return excludes bsClear.
void TBrush::SetColor(TColor v) {
  if (color_ == v && style_ != bsClear) return;
  Changing();
  FreeHandle();
  color_ = v;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle v) {
  MX_FONT_SETTER(style_, v)
}
// Keeps the pointer without owning it: the bitmap has to stay alive for as long as the brush may
// need to build a handle from it.
void TBrush::SetBitmap(TBitmap* v) {
  MX_FONT_SETTER(bitmap_, v)
}
#undef MX_FONT_SETTER
void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    // The same plain brush again keeps its handle (a canvas lent per item
    // of a list gets the control's brush each time) while its colour is
    // what it was made with (a system colour may have changed); a pattern
    // is made again, its bitmap may have been drawn on since. The canvas
    // selects it again either way: drawing code may have changed the DC's
    // background colour or mode.
    if (!bitmap_ && !b->bitmap_ && color_ == b->color_ && style_ == b->style_) {
      LOGBRUSH made{};
      // The handle itself is asked for its colour. Without a handle nothing is stale, and the next
      // use resolves the system colour afresh.
      const bool stale = handle_ && GetObjectA(handle_, sizeof made, &made) &&
                         made.lbColor != static_cast<COLORREF>(Graphics::ColorToRGB(color_));
      Changing();
      if (stale) FreeHandle();
      Changed();
      return;
    }
    Changing();
    FreeHandle();
    color_ = b->color_;
    style_ = b->style_;
    bitmap_ = b->bitmap_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// ---------------------------------------------------------------------------
TCanvas::TCanvas() : font_(new TFont), pen_(new TPen), brush_(new TBrush) {
  // Both events end in ObjectChanging. OnChanging covers setters that delete a handle, OnChange
  // those that alter DC state alone, such as the font colour or the pen mode.
  font_->OnChange = System::MethodOf<&TCanvas::FontChanged>(this);
  pen_->OnChange = System::MethodOf<&TCanvas::PenChanged>(this);
  brush_->OnChange = System::MethodOf<&TCanvas::BrushChanged>(this);
  font_->OnChanging = System::MethodOf<&TCanvas::ObjectChanging>(this);
  pen_->OnChanging = System::MethodOf<&TCanvas::ObjectChanging>(this);
  brush_->OnChanging = System::MethodOf<&TCanvas::ObjectChanging>(this);
}

TCanvas::~TCanvas() {
  // Puts the DC's original objects back first; GDI does not delete a pen or brush that is still
  // selected.
  SetHandle(nullptr);
  delete font_;
  delete pen_;
  delete brush_;
}

void TCanvas::ObjectChanging(TObject* Sender) {
  // The object is about to drop its GDI handle: take it out of the DC first.
  if (!handle_) return;
  // The flags say whether the object is in the DC at the moment. When Changed calls here after
  // Changing, the flag is already off and nothing happens twice.
  if (Sender == font_ && state_.Contains(csFontValid)) {
    SelectObject(handle_, oldFont_);
    state_.Exclude(csFontValid);
  } else if (Sender == pen_ && state_.Contains(csPenValid)) {
    SelectObject(handle_, oldPen_);
    state_.Exclude(csPenValid);
  } else if (Sender == brush_ && state_.Contains(csBrushValid)) {
    SelectObject(handle_, oldBrush_);
    state_.Exclude(csBrushValid);
  }
}
void TCanvas::FontChanged(TObject* s) {
  ObjectChanging(s);
}
void TCanvas::PenChanged(TObject* s) {
  ObjectChanging(s);
}
void TCanvas::BrushChanged(TObject* s) {
  ObjectChanging(s);
}

// Gives the DC back the objects it had before the canvas used it. This clears csHandleValid too,
// so SetHandle sets the state anew afterwards.
void TCanvas::DeselectHandles() {
  if (!handle_) return;
  if (state_.Contains(csFontValid)) SelectObject(handle_, oldFont_);
  if (state_.Contains(csPenValid)) SelectObject(handle_, oldPen_);
  if (state_.Contains(csBrushValid)) SelectObject(handle_, oldBrush_);
  state_ = {};
}

namespace {
// The R2_ codes are not in TPenMode's order.
int PenModeToRop2(TPenMode m) {
  static constexpr int kRop2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  // Stops the build if a mode is added to the enum without an entry here.
  static_assert(std::size(kRop2) == pmNotXor + 1);
  const auto i = static_cast<std::size_t>(m);
  // A value outside the enum draws as a plain copy pen and does not read past the table.
  return i < std::size(kRop2) ? kRop2[i] : R2_COPYPEN;
}
}  // namespace

// Code that draws on the handle directly gets the canvas's font, pen and
// brush selected.
HDC TCanvas::Handle() {
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return handle_;
}

// The canvas does not delete the DC it lets go of; that is up to whoever made it. Font, pen and
// brush go into the new DC later, when a call needs them.
void TCanvas::SetHandle(HDC Value) {
  if (handle_ == Value) return;
  DeselectHandles();
  handle_ = Value;
  state_ = Value ? TCanvasState{csHandleValid} : TCanvasState{};
}

// Each drawing method names the objects it needs, and the ones not yet in the DC are selected and
// flagged. Repeated calls therefore cost little, and a changed object is picked up because
// ObjectChanging cleared its flag.
void TCanvas::RequiredState(TCanvasState req) {
  if (!handle_) {
    // A descendant makes its DC here and passes it to SetHandle. If none appears, the canvas has
    // nothing to draw on.
    CreateHandle();
    if (!handle_) throw EInvalidOperation("Canvas does not allow drawing");
    state_.Include(csHandleValid);
  }
  if (req.Contains(csFontValid) && !state_.Contains(csFontValid)) {
    // The old object is saved only while the flag is off. Saving it a second time would record the
    // canvas's own font as the original and leave it in the DC for good.
    oldFont_ = SelectObject(handle_, font_->Handle());
    SetTextColor(handle_, static_cast<COLORREF>(Graphics::ColorToRGB(font_->Color())));
    state_.Include(csFontValid);
  }
  if (req.Contains(csPenValid) && !state_.Contains(csPenValid)) {
    oldPen_ = SelectObject(handle_, pen_->Handle());
    SetROP2(handle_, PenModeToRop2(pen_->Mode()));
    state_.Include(csPenValid);
  }
  if (req.Contains(csBrushValid) && !state_.Contains(csBrushValid)) {
    oldBrush_ = SelectObject(handle_, brush_->Handle());
    SetBkColor(handle_, static_cast<COLORREF>(Graphics::ColorToRGB(brush_->Color())));
    // Only a solid brush paints behind text and in the gaps of dashed lines or hatches; other
    // styles let the background show through.
    SetBkMode(handle_, brush_->Style() == bsSolid ? OPAQUE : TRANSPARENT);
    state_.Include(csBrushValid);
  }
  // Repeated even if the font is already selected, so a text colour that other code set directly
  // on the DC does not carry over into the next text call.
  if (req.Contains(csFontValid))
    SetTextColor(handle_, static_cast<COLORREF>(Graphics::ColorToRGB(font_->Color())));
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}
void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}
void TCanvas::Lock() {
  ++lockCount_;
}
// An Unlock without a matching Lock leaves the count at zero.
void TCanvas::Unlock() {
  if (lockCount_ > 0) --lockCount_;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r;
  GetClipBox(handle_, &r);
  return {r.left, r.top, r.right, r.bottom};
}

// Nothing is drawn, so no change events are raised. penPos_ mirrors the position in the DC.
void TCanvas::MoveTo(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  ::MoveToEx(handle_, X, Y, nullptr);
  penPos_ = {X, Y};
}
void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  // The brush is needed as well: its colour and style decide how the gaps of a dashed pen are
  // filled.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(handle_, X, Y);
  penPos_ = {X, Y};
  Changed();
}
// GDI leaves out the right and bottom edges: with a one-pixel pen, 0, 0, 10, 10 covers pixels 0 to
// 9 each way.
void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(handle_, X1, Y1, X2, Y2);
  Changed();
}
void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(handle_, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}
void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(handle_, X1, Y1, X2, Y2);
  Changed();
}
void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  // Returns before the events, so an empty list does not count as a change.
  if (Points.empty()) return;
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  std::vector<POINT> p;
  for (auto& q : Points) p.push_back({q.X, q.Y});
  ::Polygon(handle_, p.data(), static_cast<int>(p.size()));
  Changed();
}
// Unlike LineTo this does not move the current position, so penPos_ stays as it is.
void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  std::vector<POINT> p;
  for (auto& q : Points) p.push_back({q.X, q.Y});
  ::Polyline(handle_, p.data(), static_cast<int>(p.size()));
  Changed();
}
// Uses the brush alone, without a pen outline, and excludes the right and bottom edges of R.
void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::FillRect(handle_, &r, brush_->Handle());
  Changed();
}
// The frame is one unit wide and drawn with the brush; the pen plays no part.
void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::FrameRect(handle_, &r, brush_->Handle());
  Changed();
}
// GDI draws this rectangle with XOR, so the same call again removes it.
void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::DrawFocusRect(handle_, &r);
  Changed();
}
void TCanvas::TextOut(Integer X, Integer Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ::ExtTextOutA(handle_, X, Y, 0, nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  // Leaves the pen position at the right end of the text, ready for more text on the same line.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}
// Text outside R is cut off. Unless the brush is clear, the whole of R is first filled with the
// background colour. The pen position does not move.
void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  UINT opts = ETO_CLIPPED;
  if (brush_->Style() != bsClear) opts |= ETO_OPAQUE;
  ::ExtTextOutA(handle_, X, Y, opts, &r, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}
TSize TCanvas::TextExtent(const AnsiString& Text) {
  RequiredState({csHandleValid, csFontValid});
  // Stays zero if the measurement fails.
  SIZE sz{0, 0};
  ::GetTextExtentPoint32A(handle_, Text.data(), static_cast<int>(Text.size()), &sz);
  return {sz.cx, sz.cy};
}
// Draws at the graphic's own size. A null or empty graphic is skipped before the events, so it
// does not count as a change.
void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}
void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, R);
  Changed();
}
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  // Raster operations in copyMode_ may combine the brush with the picture, so the brush has to be
  // selected. Source and destination of different sizes are stretched.
  RequiredState({csHandleValid, csBrushValid});
  HDC src = Canvas->Handle();
  ::StretchBlt(handle_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, Source.Left, Source.Top,
               Source.Width(), Source.Height(), static_cast<DWORD>(copyMode_));
  Changed();
}
TColor TCanvas::Pixels(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  COLORREF c = ::GetPixel(handle_, X, Y);
  // GetPixel reports CLR_INVALID for a point outside the clipping region, and the caller gets
  // clNone.
  return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}
void TCanvas::SetPixel(Integer X, Integer Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid});
  ::SetPixel(handle_, X, Y, static_cast<COLORREF>(Graphics::ColorToRGB(Value)));
  Changed();
}

// ---------------------------------------------------------------------------
void TGraphic::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Changed(this);
}
// Sets modified_ before notifying. Bitmaps and icons also come through here after loading, so a
// freshly loaded one counts as modified.
void TGraphic::Changed(TObject*) {
  modified_ = true;
  if (OnChange) OnChange(this);
}
// Files and streams both end in LoadFromBytes and SaveToBytes, so those two are what a graphic
// class has to supply for its format.
void TGraphic::LoadFromFile(const AnsiString& FileName) {
  std::vector<uint8_t> b = ReadFileBytes(FileName);
  LoadFromBytes(b.data(), b.size());
}
void TGraphic::SaveToFile(const AnsiString& FileName) {
  WriteFileBytes(FileName, SaveToBytes());
}

namespace {
// Takes everything from the current position to the end, so a graphic read this way must be the
// last thing in its stream. The upper limit is there because ReadBuffer gets its count as an
// Integer.
std::vector<uint8_t> RestOf(TStream& s) {
  Int64 n = s.Size() - s.Position();
  if (n < 0 || n > 0x7FFFFFFF) throw EReadError("Stream read error");
  std::vector<uint8_t> b(static_cast<size_t>(n));
  if (n) s.ReadBuffer(b.data(), static_cast<Integer>(n));
  return b;
}
}  // namespace

void TGraphic::LoadFromStream(TStream* Stream) {
  std::vector<uint8_t> b = RestOf(*Stream);
  LoadFromBytes(b.data(), b.size());
}

void TGraphic::SaveToStream(TStream* Stream) {
  std::vector<uint8_t> b = SaveToBytes();
  if (!b.empty()) Stream->WriteBuffer(b.data(), static_cast<Integer>(b.size()));
}

// The default adds no length, so the data must fill its stream. TBitmap replaces this pair with a
// length-prefixed form.
void TGraphic::ReadData(TStream& Stream) {
  LoadFromStream(&Stream);
}
void TGraphic::WriteData(TStream& Stream) {
  SaveToStream(&Stream);
}

void TGraphic::DefineProperties(TFiler* Filer) {
  // The last argument keeps an empty graphic from writing a Data property.
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream& s) {
        System::TTraceScope trace("picture", ClassType()->Name);
        ReadData(s);
      },
      [this](TStream& s) { WriteData(s); }, !Empty());
}

// ---------------------------------------------------------------------------
// The bitmap's own canvas: a memory DC with the bitmap selected, kept while
// the image stays the same.
class TBitmapCanvas : public TCanvas {
  MX_CLASS(TBitmapCanvas, TCanvas)
 public:
  // The bitmap owns the canvas, not the other way round; b must outlive it.
  explicit TBitmapCanvas(TBitmap* b) : bitmap_(b) {}
  // The base destructor only detaches a DC, so the one made here has to be deleted before it runs.
  ~TBitmapCanvas() override { FreeContext(); }
  void FreeContext() {
    // Asking HandleAllocated first avoids creating a DC just to delete it.
    HDC dc = TCanvas::HandleAllocated() ? TCanvas::Handle() : nullptr;
    if (!dc) return;
    // The order matters: the canvas restores the DC's own font, pen and brush, then the original
    // bitmap goes back in, which frees the picture for use in another DC, and at last the DC is
    // deleted. A DC needs DeleteDC, so the count is adjusted here and not in GdiDeleted.
    SetHandle(nullptr);
    if (oldBitmap_) SelectObject(dc, oldBitmap_);
    oldBitmap_ = nullptr;
    if (DeleteDC(dc)) --g_liveGdi;
  }

 protected:
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    GdiCreated(dc);
    if (bitmap_->Empty()) bitmap_->SetSize(1, 1);  // a DC needs something to draw into
    oldBitmap_ = SelectObject(dc, bitmap_->Handle());
    // Comes last because SetSize and Handle may reach FreeContext through NewImage; until this
    // point it finds no DC to give up.
    SetHandle(dc);
  }

 private:
  TBitmap* bitmap_;
  HGDIOBJ oldBitmap_ = nullptr;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The image first: freeing it lets the canvas give up its DC, so the
  // canvas must still be there.
  FreeImage();
  delete canvas_;
}

// Only the DC goes. The canvas object keeps its font, pen and brush, and makes a new DC at the
// next drawing call.
void TBitmap::FreeCanvasDC() {
  if (canvas_) canvas_->FreeContext();
}

// The canvas DC goes first, because a bitmap selected into a DC cannot be deleted. Width, height
// and format are left for the caller to set, and ownHandle_ returns to true for images created
// here.
void TBitmap::FreeImage() {
  FreeCanvasDC();
  if (handle_ && ownHandle_) GdiDeleted(handle_);
  handle_ = nullptr;
  bits_ = nullptr;
  topDown_ = false;
  ownHandle_ = true;
}

int TBitmap::BitCount() const {
  int b = PixelFormatBits(pixelFormat_);
  // A device bitmap has no depth of its own and takes the screen's, for example 32 bits times 1
  // plane.
  if (b == 0) {
    HDC dc = GetDC(nullptr);
    b = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
  }
  return b;
}

// Replaces the image without raising Changed; that is left to the caller. Negative sizes count as
// zero, and a zero size leaves no handle. srcBits, if given, must hold bottom-up rows padded as in
// StrideOf; colors may be null or shorter than the palette.
void TBitmap::NewImage(Integer W, Integer H, TPixelFormat pf, TBitmapHandleType ht, const void* srcBits,
                       const std::vector<RGBQUAD>* colors) {
  FreeImage();
  width_ = std::max(0, W);
  height_ = std::max(0, H);
  pixelFormat_ = pf;
  handleType_ = ht;
  if (width_ == 0 || height_ == 0) return;
  if (ht == bmDDB || pf == pfDevice) {
    HDC dc = GetDC(nullptr);
    handle_ = CreateCompatibleBitmap(dc, width_, height_);
    ReleaseDC(nullptr, dc);
    // Either condition leads here, so type and format are both set to keep them consistent.
    handleType_ = bmDDB;
    pixelFormat_ = pfDevice;
  } else {
    int bits = PixelFormatBits(pf);
    std::vector<uint8_t> bi(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bi.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width_;
    // A positive height asks for a bottom-up section, which agrees with the topDown_ value
    // FreeImage has just reset.
    h->biHeight = height_;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bits);
    h->biCompression = BI_RGB;
    auto* pal = reinterpret_cast<RGBQUAD*>(bi.data() + sizeof(BITMAPINFOHEADER));
    if (bits <= 8) {
      int n = 1 << bits;
      h->biClrUsed = static_cast<DWORD>(n);
      for (int i = 0; i < n; ++i) {
        if (colors && i < static_cast<int>(colors->size())) {
          pal[i] = (*colors)[size_t(i)];
        } else {  // grey ramp (black and white for masks)
          // Spreads the indices evenly from black to white: at 4 bits index 1 gives 255 / 15 = 17
          // and index 15 gives 255; at 1 bit the two entries are 0 and 255.
          auto v = static_cast<BYTE>(n == 1 ? 0 : i * 255 / (n - 1));
          pal[i] = {v, v, v, 0};
        }
      }
    }
    handle_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(bi.data()), DIB_RGB_COLORS, &bits_,
                               nullptr, 0);
    // A section the system allocates comes zeroed: only a copy writes.
    if (handle_ && bits_ && srcBits)
      std::memcpy(bits_, srcBits, size_t(StrideOf(width_, bits)) * size_t(height_));
  }
  if (!handle_) {
    // The bitmap is left properly empty before the exception goes out.
    width_ = height_ = 0;
    throw EOutOfResources("Out of system resources");
  }
  GdiCreated(handle_);
}

void TBitmap::SetSize(Integer W, Integer H) {
  // An unchanged size returns early, unless the bitmap has a size but no handle yet.
  if (W == width_ && H == height_ && (handle_ || W == 0 || H == 0)) return;
  TPixelFormat pf = pixelFormat_;
  if (pf == pfCustom) pf = pf24bit;
  // Keep what fits of the old picture.
  TBitmap old;
  bool keep = handle_ && !Empty();
  if (keep) {
    // NewImage deletes the current handle, so the picture is parked in a second bitmap first; a
    // device bitmap is kept as 32 bits meanwhile.
    old.NewImage(width_, height_, pf == pfDevice ? pf32bit : pf, bmDIB, nullptr, nullptr);
    HDC d = CreateCompatibleDC(nullptr), s = CreateCompatibleDC(nullptr);
    // GDI allows a bitmap in one memory DC at a time, so the canvas has to let go before the copy
    // selects it.
    FreeCanvasDC();
    HGDIOBJ o1 = SelectObject(d, old.handle_), o2 = SelectObject(s, handle_);
    BitBlt(d, 0, 0, width_, height_, s, 0, 0, SRCCOPY);
    SelectObject(d, o1);
    SelectObject(s, o2);
    DeleteDC(d);
    DeleteDC(s);
  }
  NewImage(W, H, pf, handleType_, nullptr, nullptr);
  if (keep && handle_) {
    HDC d = CreateCompatibleDC(nullptr), s = CreateCompatibleDC(nullptr);
    HGDIOBJ o1 = SelectObject(d, handle_), o2 = SelectObject(s, old.handle_);
    // Copies the overlap, anchored at the top left: going from 100 by 50 to 60 by 80 keeps 60 by
    // 50 pixels.
    BitBlt(d, 0, 0, std::min(W, old.width_), std::min(H, old.height_), s, 0, 0, SRCCOPY);
    SelectObject(d, o1);
    SelectObject(s, o2);
    DeleteDC(d);
    DeleteDC(s);
  }
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat v) {
  if (v == pixelFormat_ || v == pfCustom) return;
  // Without a picture there is nothing to convert; the format is remembered for the next image.
  if (Empty()) {
    pixelFormat_ = v;
    handleType_ = v == pfDevice ? bmDDB : bmDIB;
    return;
  }
  TBitmap copy;
  copy.NewImage(width_, height_, v, v == pfDevice ? bmDDB : bmDIB, nullptr, nullptr);
  HDC d = CreateCompatibleDC(nullptr);
  HGDIOBJ o = SelectObject(d, copy.handle_);
  FreeCanvasDC();
  HDC s = CreateCompatibleDC(nullptr);
  HGDIOBJ o2 = SelectObject(s, handle_);
  // GDI converts the colours as it copies between the two formats.
  BitBlt(d, 0, 0, width_, height_, s, 0, 0, SRCCOPY);
  SelectObject(s, o2);
  DeleteDC(s);
  SelectObject(d, o);
  DeleteDC(d);
  FreeImage();
  handle_ = copy.handle_;
  bits_ = copy.bits_;
  pixelFormat_ = copy.pixelFormat_;
  handleType_ = copy.handleType_;
  // The handle now belongs to this bitmap. Clearing it in copy keeps the destructor of copy from
  // deleting it, and the live count stays right because the object merely changed hands.
  copy.handle_ = nullptr;
  copy.bits_ = nullptr;
  copy.width_ = copy.height_ = 0;
  Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType v) {
  if (v == handleType_) return;
  if (v == bmDDB)
    SetPixelFormat(pfDevice);
  else
    SetPixelFormat(pixelFormat_ == pfDevice ? pf24bit : pixelFormat_);
}

// Creates the image if a size is set but no handle exists. An empty bitmap yields null.
HBITMAP TBitmap::Handle() {
  if (!handle_ && !Empty()) NewImage(width_, height_, pixelFormat_, handleType_, nullptr, nullptr);
  return handle_;
}

// Own decides who deletes Value: if true, FreeImage does it later; if false, the caller must keep
// the handle alive while it is in use here. A null Value empties the bitmap.
void TBitmap::SetHandle(HBITMAP Value, bool Own) {
  FreeImage();
  width_ = height_ = 0;
  if (!Value) {
    Changed(this);
    return;
  }
  DIBSECTION ds{};
  // GetObject returns the size it filled in, and only a DIB section fills a whole DIBSECTION; that
  // is how the two kinds are told apart below.
  int n = GetObjectA(Value, sizeof ds, &ds);
  if (n == 0) throw EInvalidGraphic("Invalid bitmap handle");
  handle_ = Value;
  ownHandle_ = Own;
  // Balances the decrement that will follow when the handle is deleted or released.
  if (Own) ++g_liveGdi;
  width_ = ds.dsBm.bmWidth;
  height_ = std::abs(ds.dsBm.bmHeight);
  if (n == sizeof(DIBSECTION) && ds.dsBm.bmBits) {
    bits_ = ds.dsBm.bmBits;
    topDown_ = SectionIsTopDown(Value, ds);
    handleType_ = bmDIB;
    pixelFormat_ = BitsToPixelFormat(ds.dsBmih.biBitCount);
  } else {
    handleType_ = bmDDB;
    pixelFormat_ = pfDevice;
  }
  Changed(this);
}

// The caller becomes responsible for the handle. The canvas DC goes first, so the handle is not
// left selected, and the bitmap is empty afterwards without raising Changed.
HBITMAP TBitmap::ReleaseHandle() {
  FreeCanvasDC();
  HBITMAP h = handle_;
  if (h && ownHandle_) --g_liveGdi;
  handle_ = nullptr;
  bits_ = nullptr;
  topDown_ = false;
  width_ = height_ = 0;
  return h;
}

Integer TBitmap::BytesPerScanLine() const {
  return static_cast<Integer>(StrideOf(width_, BitCount()));
}

// Row 0 is the top of the picture in either memory layout. Device bitmaps have no accessible
// memory and raise the exception. The pointer is good until the image is replaced or freed.
void* TBitmap::ScanLine(Integer Row) {
  Handle();
  if (!bits_ || handleType_ != bmDIB) throw EInvalidGraphicOperation("Scan line index out of range");
  if (Row < 0 || Row >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
  // Batched drawing must be finished before the caller touches the pixels.
  GdiFlush();
  size_t stride = StrideOf(width_, BitCount());
  // In a bottom-up section of height 10, row 0 lies 9 strides into the memory and row 9 at its
  // start.
  size_t y = topDown_ ? size_t(Row) : size_t(height_ - 1 - Row);
  return static_cast<uint8_t*>(bits_) + y * stride;
}

// Describes the section's own pixel memory, so the result should not be used after the image is
// replaced. A device bitmap or an empty one gives an empty raster.
TRaster TBitmap::Raster() {
  const int bits = PixelFormatBits(pixelFormat_);
  if (Empty() || handleType_ != bmDIB || bits == 0 || !Handle() || !bits_) return TRaster();
  auto* row0 = static_cast<uint8_t*>(ScanLine(0));
  // In a bottom-up section the next row down lies at a lower address, hence the negative stride.
  const ptrdiff_t stride = topDown_ ? ptrdiff_t(BytesPerScanLine()) : -ptrdiff_t(BytesPerScanLine());
  TRaster r = TRaster::Wrap(row0, width_, height_, pixelFormat_, stride);
  if (bits <= 8) {
    std::vector<RGBQUAD> q(size_t(1) << bits);
    // The colour table can be read only through a DC with the section selected, which the canvas
    // provides.
    const UINT n = GetDIBColorTable(Canvas()->Handle(), 0, UINT(q.size()), q.data());
    r.Palette().resize(n);
    for (UINT i = 0; i < n; ++i) r.Palette()[i] = {q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue, 0};
  }
  return r;
}

// Created on first use and owned by the bitmap. Its DC is made later, when something needs it.
TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = new TBitmapCanvas(this);
  return canvas_;
}
bool TBitmap::HasCanvasHandle() const {
  return canvas_ && canvas_->HandleAllocated();
}
HDC TBitmap::CanvasDC() {
  return Canvas()->Handle();
}

// In automatic mode the pixel at the bottom left gives the colour that counts as transparent; in
// fixed mode it is the stored colour with system colours resolved.
TColor TBitmap::TransparentColor() {
  if (transparentColor_ == clDefault || transparentMode_ == tmAuto) {
    if (Empty()) return clDefault;
    return Canvas()->Pixels(0, height_ - 1) & 0xFFFFFF;
  }
  return Graphics::ColorToRGB(transparentColor_);
}
// clDefault switches back to automatic mode.
void TBitmap::SetTransparentColor(TColor v) {
  transparentColor_ = v;
  transparentMode_ = v == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (Empty()) return;
  HDC src = CanvasDC();
  HDC dst = ACanvas->Handle();
  if (Transparent()) {
    COLORREF tc = static_cast<COLORREF>(TransparentColor());
    // Pixels of colour tc are left out. The canvas's CopyMode has no effect on this path.
    TransparentBlt(dst, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, width_, height_, tc);
  } else {
    // Drops surplus rows and columns when shrinking; the default mode would combine them bitwise
    // and distort colours.
    SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, width_, height_,
               static_cast<DWORD>(ACanvas->CopyMode()));
  }
}

// Copies pixels, so both bitmaps have their own image afterwards. A null source empties the
// bitmap, and a source of an unsupported kind goes to the base class.
void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    FreeImage();
    width_ = height_ = 0;
    xPelsPerMeter_ = yPelsPerMeter_ = 0;
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    TPixelFormat pf = b->pixelFormat_;
    if (b->Empty()) {
      FreeImage();
      width_ = height_ = 0;
      pixelFormat_ = pf;
    } else if (b->handleType_ == bmDIB && b->bits_) {
      // The rows are read from memory below, so pending drawing has to land first.
      GdiFlush();
      std::vector<RGBQUAD> pal;
      if (PixelFormatBits(pf) <= 8) {
        // Without the source's colours NewImage would fill in a grey ramp and the copied indices
        // would show wrong colours.
        pal.resize(size_t(1) << PixelFormatBits(pf));
        GetDIBColorTable(b->CanvasDC(), 0, static_cast<UINT>(pal.size()), pal.data());
      }
      // Copy rows through ScanLine so top-down sources are handled too.
      NewImage(b->width_, b->height_, pf, bmDIB, nullptr, &pal);
      size_t stride = StrideOf(width_, PixelFormatBits(pf));
      for (Integer y = 0; y < height_; ++y) std::memcpy(ScanLine(y), b->ScanLine(y), stride);
    } else {
      NewImage(b->width_, b->height_, pfDevice, bmDDB, nullptr, nullptr);
      HDC d = CreateCompatibleDC(nullptr);
      HGDIOBJ o = SelectObject(d, handle_);
      BitBlt(d, 0, 0, width_, height_, b->CanvasDC(), 0, 0, SRCCOPY);
      SelectObject(d, o);
      DeleteDC(d);
    }
    transparent_ = b->transparent_;
    transparentColor_ = b->transparentColor_;
    transparentMode_ = b->transparentMode_;
    xPelsPerMeter_ = b->xPelsPerMeter_;
    yPelsPerMeter_ = b->yPelsPerMeter_;
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any other graphic: render it on a 24-bit bitmap.
    NewImage(g->Width(), g->Height(), pf24bit, bmDIB, nullptr, nullptr);
    // A new section is zeroed, so areas the graphic does not paint stay black.
    if (!Empty()) Canvas()->Draw(0, 0, g);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
  LoadFromBmp(Bmpreader::ReadFileHeader(data, size), data);
}

// Decoding finishes before NewImage drops the old picture, so an exception from the reader leaves
// the bitmap as it was.
void TBitmap::LoadFromBmp(const TBmpHeader& h, const uint8_t* data) {
  // 16-bit pictures are not taken; bit-field ones become 32-bit BGRA.
  if (h.Width > 32767 || h.Height > 32767 || h.Bits == 16) throw EInvalidGraphic("Bitmap image is not valid");
  const TRaster r = Bmpreader::ReadNative(h, data);
  std::vector<RGBQUAD> pal;
  // Palette entries are red first, while a DIB colour table is blue first.
  for (const TPaletteEntry& e : r.Palette()) pal.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  NewImage(r.Width(), r.Height(), r.PixelFormat(), bmDIB, nullptr, &pal);
  const size_t stride = StrideOf(width_, PixelFormatBits(pixelFormat_));
  // Going through ScanLine on both sides makes the row order in either memory irrelevant.
  for (Integer y = 0; y < height_; ++y) std::memcpy(ScanLine(y), r.ScanLine(y), stride);
  xPelsPerMeter_ = h.XPelsPerMeter;
  yPelsPerMeter_ = h.YPelsPerMeter;
  Changed(this);
}

// Streamed form: a 4-byte little-endian length, then a complete BMP file. The length lets other
// data follow in the same stream.
void TBitmap::ReadData(TStream& Stream) {
  uint8_t n[4];
  Stream.ReadBuffer(n, 4);
  uint32_t size = Le32(n);
  Int64 left = Stream.Size() - Stream.Position();
  // Checked before allocating, so a damaged length cannot ask for up to 4 GB.
  if (size > static_cast<uint64_t>(std::max<Int64>(left, 0)))
    throw EInvalidGraphic("Bitmap image is not valid");
  std::vector<uint8_t> b(size);
  if (size) Stream.ReadBuffer(b.data(), static_cast<Integer>(size));
  LoadFromBytes(b.data(), b.size());
}

// The counterpart of ReadData; an empty bitmap writes a length of zero and nothing more.
void TBitmap::WriteData(TStream& Stream) {
  std::vector<uint8_t> b = SaveToBytes();
  std::vector<uint8_t> n;
  AppendLe32(n, static_cast<uint32_t>(b.size()));
  Stream.WriteBuffer(n.data(), 4);
  if (!b.empty()) Stream.WriteBuffer(b.data(), static_cast<Integer>(b.size()));
}

// A device bitmap is converted to 24 bits in place, so saving can change the object itself and
// raise Changed. An empty bitmap gives no bytes.
std::vector<uint8_t> TBitmap::SaveToBytes() {
  std::vector<uint8_t> out;
  if (Empty()) return out;
  if (handleType_ != bmDIB || !bits_) SetPixelFormat(pf24bit);
  int bits = PixelFormatBits(pixelFormat_);
  std::vector<RGBQUAD> pal;
  if (bits <= 8) {
    pal.resize(size_t(1) << bits);
    GetDIBColorTable(CanvasDC(), 0, static_cast<UINT>(pal.size()), pal.data());
  }
  uint32_t stride = StrideOf(width_, bits);
  uint32_t palBytes = static_cast<uint32_t>(pal.size() * 4);
  // File header, info header, then the colour table: at 8 bits the pixels start at 14 + 40 + 1024
  // = 1078, at 24 bits at 54.
  uint32_t off = 14 + 40 + palBytes;
  uint32_t imageSize = stride * uint32_t(height_);
  out.reserve(off + imageSize);
  out.push_back('B');
  out.push_back('M');
  // The file header ends with the total size, a reserved zero and the pixel offset; the info
  // header follows, beginning with its own size of 40.
  AppendLe32(out, off + imageSize);
  AppendLe32(out, 0);
  AppendLe32(out, off);
  AppendLe32(out, 40);
  AppendLe32(out, static_cast<uint32_t>(width_));
  AppendLe32(out, static_cast<uint32_t>(height_));
  AppendLe16(out, 1);
  AppendLe16(out, static_cast<uint16_t>(bits));
  AppendLe32(out, BI_RGB);
  AppendLe32(out, imageSize);
  AppendLe32(out, static_cast<uint32_t>(xPelsPerMeter_));
  AppendLe32(out, static_cast<uint32_t>(yPelsPerMeter_));
  AppendLe32(out, static_cast<uint32_t>(pal.size()));
  AppendLe32(out, 0);
  for (auto& q : pal) {
    out.push_back(q.rgbBlue);
    out.push_back(q.rgbGreen);
    out.push_back(q.rgbRed);
    out.push_back(0);
  }
  // The positive height in the header promises bottom-up rows, so the last row is written first.
  // Rows in memory already carry the padding the file needs.
  for (Integer y = height_ - 1; y >= 0; --y) {
    auto* row = static_cast<uint8_t*>(ScanLine(y));
    out.insert(out.end(), row, row + stride);
  }
  return out;
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName) {
  HRSRC r = FindResourceA(Instance, ResName.c_str(), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (!r) throw EResNotFound("Resource " + ResName + " not found");
  // Resource memory belongs to the module and is not freed here; the pixels are copied out before
  // returning.
  HGLOBAL g = LoadResource(Instance, r);
  DWORD n = SizeofResource(Instance, r);
  const auto* p = static_cast<const uint8_t*>(LockResource(g));
  if (!p) throw EResNotFound("Resource " + ResName + " not found");
  // A bitmap resource is a packed DIB: a BMP file without its file header.
  LoadFromBmp(Bmpreader::ReadDibHeader(p, n), p);
}

// ---------------------------------------------------------------------------
TIcon::~TIcon() {
  if (handle_) DestroyIcon(handle_);
}
// Takes ownership of v and destroys the previous icon. The stored file bytes described the old
// icon, so they are dropped; a caller that has bytes for the new one sets them afterwards.
void TIcon::SetHandle(HICON v) {
  if (handle_) DestroyIcon(handle_);
  handle_ = v;
  width_ = height_ = 0;
  data_.clear();
  if (v) {
    ICONINFO ii{};
    // GetIconInfo hands out copies of both bitmaps, which have to be deleted here.
    if (GetIconInfo(v, &ii)) {
      BITMAP bm{};
      GetObjectA(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
      width_ = bm.bmWidth;
      // An icon without a colour bitmap stacks its two masks in one bitmap, so a 32 by 64 mask
      // means a 32 by 32 icon.
      height_ = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
  }
  Changed(this);
}
// The caller must destroy the returned icon.
HICON TIcon::ReleaseHandle() {
  HICON h = handle_;
  handle_ = nullptr;
  width_ = height_ = 0;
  return h;
}
void TIcon::SetWidth(Integer) {
  throw EInvalidGraphicOperation("Cannot change the size of an icon");
}
void TIcon::SetHeight(Integer) {
  throw EInvalidGraphicOperation("Cannot change the size of an icon");
}
void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    SetHandle(nullptr);
    return;
  }
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    if (i == this) return;
    SetHandle(i->handle_ ? CopyIcon(i->handle_) : nullptr);
    // Has to follow SetHandle, which clears data_.
    data_ = i->data_;
    return;
  }
  TGraphic::Assign(Source);
}
// .ico: ICONDIR (6 bytes) + entries of 16 bytes; the first image is used.
void TIcon::LoadFromBytes(const uint8_t* data, size_t size) {
  auto bad = []() -> void { throw EInvalidGraphic("Icon image is not valid"); };
  if (size < 6 + 16 || Le16(data) != 0 || Le16(data + 2) != 1) bad();
  uint16_t count = Le16(data + 4);
  // The directory must fit into the file completely, even though only its first entry is used.
  if (count == 0 || size_t(count) * 16 > size - 6) bad();
  const uint8_t* e = data + 6;
  uint32_t bytes = Le32(e + 8), off = Le32(e + 12);
  // Testing off first keeps size - off from wrapping around. 40 bytes is the size of a
  // BITMAPINFOHEADER.
  if (off > size || bytes > size - off || bytes < 40) bad();
  // The size fields are single bytes, in which 0 stands for 256.
  int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
  HICON icon =
      CreateIconFromResourceEx(const_cast<PBYTE>(data + off), bytes, TRUE, 0x00030000, w, h, LR_DEFAULTCOLOR);
  if (!icon) bad();
  // Reached only with a valid icon, so a bad file leaves the old one in place.
  SetHandle(icon);
  // Keeps the whole file, so saving writes back all its images and not just the one shown.
  data_.assign(data, data + size);
}
// An icon set from a bare handle has no stored bytes and gives an empty result.
std::vector<uint8_t> TIcon::SaveToBytes() {
  return data_;
}
void TIcon::Draw(TCanvas* ACanvas, const TRect& R) {
  if (handle_)
    DrawIconEx(ACanvas->Handle(), R.Left, R.Top, handle_, R.Width(), R.Height(), 0, nullptr, DI_NORMAL);
}

// ---------------------------------------------------------------------------
TPicture::~TPicture() {
  delete graphic_;
}

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// Takes ownership of g and deletes the previous graphic. Later changes inside g are passed on as
// changes of the picture.
void TPicture::SetOwnedGraphic(TGraphic* g) {
  delete graphic_;
  graphic_ = g;
  if (graphic_) graphic_->OnChange = System::MethodOf<&TPicture::Changed>(this);
  Changed(this);
}

// Stores a copy of the same class; Value stays the caller's. The copy is complete before the old
// graphic is deleted, so a failed Assign keeps the current picture, and passing the picture's own
// graphic works.
void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    SetOwnedGraphic(nullptr);
    return;
  }
  TGraphic* g = Graphics::CreateGraphic(Value->ClassType());
  try {
    g->Assign(Value);
  } catch (...) {
    delete g;
    throw;
  }
  SetOwnedGraphic(g);
}

// Asking for a bitmap while the picture holds another kind of graphic discards that graphic and
// puts in an empty bitmap. Icon does the same the other way round.
TBitmap* TPicture::Bitmap() {
  if (!::Is<TBitmap>(graphic_)) SetOwnedGraphic(new TBitmap);
  return static_cast<TBitmap*>(graphic_);
}
TIcon* TPicture::Icon() {
  if (!::Is<TIcon>(graphic_)) SetOwnedGraphic(new TIcon);
  return static_cast<TIcon*>(graphic_);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->graphic_);
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::LoadFromFile(const AnsiString& FileName) {
  // A dot counts only after the last path separator: "C:\pics.old\photo" has no extension and is
  // not taken for an "old\photo" file.
  size_t dot = FileName.find_last_of('.');
  size_t slash = FileName.find_last_of("\\/:");
  AnsiString ext = dot == AnsiString::npos || (slash != AnsiString::npos && slash > dot)
                       ? AnsiString()
                       : LowerAscii(FileName.substr(dot + 1));
  TGraphicClass cls = FindGraphicClass(ext);
  if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  TGraphic* g = Graphics::CreateGraphic(cls);
  // The current picture is replaced only after loading succeeds.
  try {
    g->LoadFromFile(FileName);
  } catch (...) {
    delete g;
    throw;
  }
  SetOwnedGraphic(g);
}

void TPicture::SaveToFile(const AnsiString& FileName) {
  if (graphic_) graphic_->SaveToFile(FileName);
}

// ".BMP" and "bmp" name the same entry. Registering an extension again replaces its class and
// description and keeps its place in the filter list.
void TPicture::RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                  TGraphicClass GraphicClass) {
  AnsiString ext = LowerAscii(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (auto& f : Formats())
    if (f.Ext == ext) {
      f.Description = Description;
      f.Class = GraphicClass;
      return;
    }
  Formats().push_back({ext, Description, GraphicClass});
}

// Removes every extension registered for exactly this class; descendants stay.
void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
  auto& f = Formats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& x) { return x.Class == AClass; }),
          f.end());
}

void TPicture::DefineProperties(TFiler* Filer) {
  // Streamed form: one length byte, the class name, then the graphic's own data. A bitmap gives 7,
  // "TBitmap", the 4-byte size and the BMP file.
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream& s) {
        uint8_t len = 0;
        s.ReadBuffer(&len, 1);
        AnsiString name(len, '\0');
        if (len) s.ReadBuffer(name.data(), len);
        TGraphicClass cls = nullptr;
        for (auto& f : Formats())
          if (f.Class->Name == name) cls = f.Class;
        // Classes without a registered file format are still accepted if the class registry knows
        // them as descendants of TGraphic.
        if (!cls) {
          TClass c = Classes::GetClass(name);
          if (c && c->InheritsFrom(TGraphic::StaticClass())) cls = c;
        }
        if (!cls) throw EInvalidGraphic("Unknown picture format " + name);
        TGraphic* g = Graphics::CreateGraphic(cls);
        System::TTraceScope trace("picture", cls->Name);
        try {
          g->ReadData(s);
        } catch (...) {
          delete g;
          throw;
        }
        SetOwnedGraphic(g);
      },
      [this](TStream& s) {
        AnsiString name = graphic_->ClassName();
        // The length is stored in one byte, so at most 255 characters of the name are written.
        // This function runs only with a graphic present, as the condition below requires.
        auto len = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
        s.WriteBuffer(&len, 1);
        s.WriteBuffer(name.data(), len);
        graphic_->WriteData(s);
      },
      graphic_ != nullptr && !graphic_->Empty());
}

// Accepts the extension with or without its dot and in either case, and returns null if it is not
// registered.
TGraphicClass TPicture::FindGraphicClass(const AnsiString& Extension) {
  AnsiString ext = LowerAscii(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (auto& f : Formats())
    if (f.Ext == ext) return f.Class;
  return nullptr;
}
