// Colours, GDI object wrappers (font, pen, brush), the canvas, and the
// graphic classes: bitmap (a DIB section), icon, picture with its registry of
// file formats.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Raster.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/System.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TBitmapHandleType { bmDIB, bmDDB };
enum TTransparentMode { tmAuto, tmFixed };
enum TCanvasStateItem { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = Set<TCanvasStateItem>;
using TCopyMode = Integer;
constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                    cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                    cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT, cmSrcAnd = SRCAND,
                    cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE, cmSrcInvert = SRCINVERT,
                    cmSrcPaint = SRCPAINT, cmWhiteness = WHITENESS;

namespace Graphics {

// System colours come through a provider so tests can pin them.
using TSysColorProvider = DWORD (*)(int index);
void SetSysColorProvider(TSysColorProvider provider);  // null: GetSysColor
TColor ColorToRGB(TColor Color);
AnsiString ColorToString(TColor Color);
TColor StringToColor(const AnsiString& S);  // name ("clRed") or number; EConvertError
bool IdentToColor(const AnsiString& Ident, TColor& Color);
bool ColorToIdent(TColor Color, AnsiString& Ident);
// The same for the form reader and writer (registered integer constants).
bool ColorIdentToInt(const AnsiString& Ident, Int64& Value);
bool ColorIntToIdent(Int64 Value, AnsiString& Ident);
// Character set names of fonts ("DEFAULT_CHARSET"), as form files carry them.
bool CharsetToIdent(Integer Charset, AnsiString& Ident);
bool IdentToCharset(const AnsiString& Ident, Integer& Charset);
// Calls Proc with every colour name we know (52 entries).
void GetColorValues(void (*Proc)(const AnsiString& Name, void* Data), void* Data);

// Pixels per inch of the screen (font Size <-> Height).
Integer ScreenPixelsPerInch();

// GDI objects this library created and has not deleted yet (fonts, pens,
// brushes, bitmaps, DCs); the whole process's live objects are counted by
// wintest::ProcessGdiObjects in the tests.
Integer LibraryGdiObjects();

void Initialization();
void Finalization();

}  // namespace Graphics

// ---------------------------------------------------------------------------
class TGraphicsObject : public TPersistent {
  MX_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;
  // The owning canvas is told before the handle changes, so it can deselect.
  TNotifyEvent OnChanging;

 protected:
  void Changing();
  void Changed();
};

// The tallest font a TFont takes, in pixels either way (EInvalidOperation beyond).
constexpr Integer kMaxFontHeight = 1000;

class TFont : public TGraphicsObject {
  MX_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  HFONT Handle();
  // Adopts a copy of the font's description (the caller keeps Value); what
  // has no property here, such as the quality, is kept for Handle().
  void SetHandle(HFONT Value);
  AnsiString Name() const { return name_; }
  void SetName(const AnsiString& v);
  Integer Size() const;
  void SetSize(Integer v);
  Integer Height() const { return height_; }
  void SetHeight(Integer v);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles v);
  // The style the owner's constructor gives the font (bold on a caption
  // bar): the default a form leaves out. Assign does not copy it.
  TFontStyles StartStyle() const { return startStyle_; }
  void SetStartStyle(TFontStyles v) {
    startStyle_ = v;
    SetStyle(v);
  }
  Byte Charset() const { return charset_; }
  void SetCharset(Byte v);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch v);
  Integer PixelsPerInch() const { return ppi_; }
  bool Equals(const TFont& o) const;

 private:
  void FreeHandle();
  static LOGFONTA DefaultLogFont();
  LOGFONTA base_ = DefaultLogFont();
  AnsiString name_ = "MS Sans Serif";
  Integer height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontStyles startStyle_;
  Byte charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
  Integer ppi_ = 96;
  HFONT handle_ = nullptr;
};

class TPen : public TGraphicsObject {
  MX_CLASS(TPen, TGraphicsObject)
 public:
  TPen() = default;
  ~TPen() override;
  void Assign(TPersistent* Source) override;
  HPEN Handle();
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  Integer Width() const { return width_; }
  void SetWidth(Integer v);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle v);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode v);

 private:
  void FreeHandle();
  TColor color_ = clBlack;
  Integer width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
  HPEN handle_ = nullptr;
};

class TBitmap;

class TBrush : public TGraphicsObject {
  MX_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush() = default;
  ~TBrush() override;
  void Assign(TPersistent* Source) override;
  HBRUSH Handle();
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle v);
  // Pattern brush; the bitmap is not owned.
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* v);

 private:
  void FreeHandle();
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  TBitmap* bitmap_ = nullptr;
  HBRUSH handle_ = nullptr;
};

class TGraphic;

class TCanvas : public TPersistent {
  MX_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  // A lent DC can be set and reset to 0; the canvas deselects its objects
  // before letting the DC go.
  HDC Handle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return handle_ != nullptr; }

  TFont* Font() const { return font_; }
  void SetFont(TFont* v) { font_->Assign(v); }
  TPen* Pen() const { return pen_; }
  void SetPen(TPen* v) { pen_->Assign(v); }
  TBrush* Brush() const { return brush_; }
  void SetBrush(TBrush* v) { brush_->Assign(v); }
  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode v) { copyMode_ = v; }
  TRect ClipRect();

  void Lock();
  void Unlock();
  Integer LockCount() const { return lockCount_; }

  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  void TextOut(Integer X, Integer Y, const AnsiString& Text);
  void TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text);
  TSize TextExtent(const AnsiString& Text);
  Integer TextWidth(const AnsiString& Text) { return TextExtent(Text).cx; }
  Integer TextHeight(const AnsiString& Text) { return TextExtent(Text).cy; }
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  TColor Pixels(Integer X, Integer Y);
  void SetPixel(Integer X, Integer Y, TColor Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  // Subclasses that own a DC make one here (control canvas, bitmap canvas).
  virtual void CreateHandle() {}
  void RequiredState(TCanvasState req);
  void Changing();
  void Changed();
  void DeselectHandles();

 private:
  void FontChanged(TObject*);
  void PenChanged(TObject*);
  void BrushChanged(TObject*);
  void ObjectChanging(TObject*);
  HDC handle_ = nullptr;
  TCanvasState state_;
  TFont* font_;
  TPen* pen_;
  TBrush* brush_;
  TPoint penPos_;
  TCopyMode copyMode_ = cmSrcCopy;
  Integer lockCount_ = 0;
  HGDIOBJ oldFont_ = nullptr, oldPen_ = nullptr, oldBrush_ = nullptr;
};

// ---------------------------------------------------------------------------
class TGraphic : public TPersistent {
  MX_CLASS(TGraphic, TPersistent)
 public:
  TGraphic() = default;
  ~TGraphic() override = default;

  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetWidth(Integer v) = 0;
  virtual void SetHeight(Integer v) = 0;
  virtual bool Empty() const = 0;
  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool v);
  bool Modified() const { return modified_; }

  // Files and streams are handed over as bytes; outside bytes are checked.
  virtual void LoadFromBytes(const std::uint8_t* data, std::size_t size) = 0;
  virtual std::vector<std::uint8_t> SaveToBytes() = 0;
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName);
  // From the stream's position to its end.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  // "Data", the image as form files store it.
  void DefineProperties(TFiler* Filer) override;

  TNotifyEvent OnChange;

 protected:
  friend class TCanvas;
  friend class TPicture;
  // The "Data" value: a bitmap stores its byte count first, others their
  // file bytes.
  virtual void ReadData(TStream& Stream);
  virtual void WriteData(TStream& Stream);
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual void Changed(TObject* Sender);
  bool transparent_ = false;
  bool modified_ = false;
};

using TGraphicClass = TClass;

class TBitmapCanvas;
struct TBmpHeader;

// A device-independent bitmap (DIB section) for pf1/4/8/24/32bit, or a
// device-dependent one (bmDDB, pfDevice). Our own sections store their rows
// bottom-up as GDI does; an adopted one may be top-down. ScanLine(0) is the
// top row either way.
class TBitmap : public TGraphic {
  MX_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  Integer Width() const override { return width_; }
  Integer Height() const override { return height_; }
  void SetWidth(Integer v) override { SetSize(v, height_); }
  void SetHeight(Integer v) override { SetSize(width_, v); }
  void SetSize(Integer W, Integer H);
  bool Empty() const override { return width_ == 0 || height_ == 0; }

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  // Converts the pixels to the new format.
  void SetPixelFormat(TPixelFormat v);
  TBitmapHandleType HandleType() const { return handleType_; }
  void SetHandleType(TBitmapHandleType v);
  bool Monochrome() const { return pixelFormat_ == pf1bit; }
  void SetMonochrome(bool v) { SetPixelFormat(v ? pf1bit : pf24bit); }

  HBITMAP Handle();
  // Adopts a bitmap (the TBitmap owns and frees it) or, with Own = false,
  // wraps a foreign one.
  void SetHandle(HBITMAP Value, bool Own = true);
  HBITMAP ReleaseHandle();
  HPALETTE Palette() const { return palette_; }

  // Start of row Row (0 = top). Raises EInvalidGraphicOperation when out of
  // range or when the bitmap is not a DIB.
  void* ScanLine(Integer Row);
  Integer BytesPerScanLine() const;
  // The DIB section seen as a raster, row for row in place (row 0 the top
  // row); the palette of indexed formats is copied. Valid while the bitmap
  // keeps its image; empty for an empty bitmap or one without a DIB section.
  TRaster Raster();

  TCanvas* Canvas();
  bool HasCanvasHandle() const;

  TColor TransparentColor();
  void SetTransparentColor(TColor v);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode v) { transparentMode_ = v; }

  void LoadFromBytes(const std::uint8_t* data, std::size_t size) override;
  std::vector<std::uint8_t> SaveToBytes() override;
  void LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName);
  // Lets go of the canvas's memory DC (so others can select the bitmap).
  void Dormant() { FreeCanvasDC(); }
  void FreeImage();

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void ReadData(TStream& Stream) override;
  void WriteData(TStream& Stream) override;

 private:
  friend class TBitmapCanvas;
  void NewImage(Integer W, Integer H, TPixelFormat pf, TBitmapHandleType ht, const void* srcBits,
                const std::vector<RGBQUAD>* colors);
  void LoadFromBmp(const TBmpHeader& h, const std::uint8_t* data);
  void FreeCanvasDC();
  HDC CanvasDC();
  int BitCount() const;
  Integer width_ = 0, height_ = 0;
  TPixelFormat pixelFormat_ = pfDevice;
  TBitmapHandleType handleType_ = bmDIB;
  HBITMAP handle_ = nullptr;
  bool ownHandle_ = true;
  void* bits_ = nullptr;  // DIB section memory
  bool topDown_ = false;  // rows in memory start at the top (adopted sections)
  HPALETTE palette_ = nullptr;
  TColor transparentColor_ = clDefault;
  TTransparentMode transparentMode_ = tmAuto;
  TBitmapCanvas* canvas_ = nullptr;
  // The resolution of the file read (pixels per metre), written back with it.
  std::int32_t xPelsPerMeter_ = 0, yPelsPerMeter_ = 0;
};

class TIcon : public TGraphic {
  MX_CLASS(TIcon, TGraphic)
 public:
  TIcon() = default;
  ~TIcon() override;
  void Assign(TPersistent* Source) override;
  HICON Handle() const { return handle_; }
  void SetHandle(HICON v);  // owns it
  HICON ReleaseHandle();
  Integer Width() const override { return width_; }
  Integer Height() const override { return height_; }
  void SetWidth(Integer) override;
  void SetHeight(Integer) override;
  bool Empty() const override { return handle_ == nullptr; }
  void LoadFromBytes(const std::uint8_t* data, std::size_t size) override;
  std::vector<std::uint8_t> SaveToBytes() override;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  HICON handle_ = nullptr;
  Integer width_ = 0, height_ = 0;
  std::vector<std::uint8_t> data_;  // the .ico bytes it was loaded from
};

class TPicture : public TPersistent {
  MX_CLASS(TPicture, TPersistent)
 public:
  TPicture() = default;
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return graphic_; }
  void SetGraphic(TGraphic* Value);  // copies Value
  // Creates an empty bitmap (dropping another graphic) when needed.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* v) { SetGraphic(v); }
  TIcon* Icon();
  Integer Width() const { return graphic_ ? graphic_->Width() : 0; }
  Integer Height() const { return graphic_ ? graphic_->Height() : 0; }

  // By extension, through the registered formats; EInvalidGraphic if none.
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName);

  // Registered formats: extension (no dot, case-insensitive) -> class, which
  // needs an object factory (Typinfo::Register).
  static void RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                 TGraphicClass GraphicClass);
  static void UnregisterGraphicClass(TGraphicClass AClass);
  static TGraphicClass FindGraphicClass(const AnsiString& Extension);
  // "Data": the graphic's class name, then its own data.
  void DefineProperties(TFiler* Filer) override;

  TNotifyEvent OnChange;

 private:
  void Changed(TObject* Sender);
  void SetOwnedGraphic(TGraphic* g);
  TGraphic* graphic_ = nullptr;
};

namespace Graphics {
// "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|..." for the formats
// registered for GraphicClass (or all when null).
AnsiString GraphicFilter(TGraphicClass GraphicClass);
// Creates a graphic of a registered class (object factory).
TGraphic* CreateGraphic(TGraphicClass GraphicClass);
}  // namespace Graphics
