// Bitmaps (DIB sections, scan lines, pixel formats, BMP files), pictures,
// and controls painted into a bitmap and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::DibColor;
using wintest::Rgb;

// The rows are written straight into the image memory and read back through the canvas, so an
// upside-down row order or a swapped colour byte shows up as the wrong colour.
TEST(BitmapTest, ScanLinesAreTopRowFirstAndMatchPixels) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(4, 3);
  ASSERT_EQ(b.HandleType(), bmDIB);
  // Four pixels of 4 bytes each make 16, already a multiple of 4, so the rows have no padding.
  EXPECT_EQ(b.BytesPerScanLine(), 16);
  for (int y = 0; y < 3; ++y) {
    auto* row = static_cast<uint32_t*>(b.ScanLine(y));
    // The shift moves the full byte up one place per row: 0x0000FF for y = 0, 0x00FF00 for y = 1,
    // 0xFF0000 for y = 2. A DIB pixel keeps blue in its lowest byte, while a TColor keeps red
    // there, hence clBlue for row 0 below.
    for (int x = 0; x < 4; ++x) row[x] = 0x000000FFu << (8 * (y % 3));  // blue, green, red rows
  }
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlue);
  EXPECT_EQ(b.Canvas()->Pixels(3, 1), clLime);
  EXPECT_EQ(b.Canvas()->Pixels(2, 2), clRed);
  // With a height of 3 the valid rows are 0 to 2; the two calls try the first index beyond each
  // end.
  EXPECT_THROW(b.ScanLine(3), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(BitmapTest, PixelFormatChangesKeepTheColours) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(5, 2);
  EXPECT_EQ(b.BytesPerScanLine(), 16);  // 15 bytes padded to 4
  // The last pixel of the last row and the first of the first: a conversion that flipped the rows
  // or took the wrong stride would lose one of them.
  b.Canvas()->SetPixel(4, 1, clFuchsia);
  b.Canvas()->SetPixel(0, 0, clTeal);
  b.SetPixelFormat(pf32bit);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  // Read from the converted memory rather than through the canvas, so the new 4-byte pixel layout
  // is checked too.
  EXPECT_EQ(Rgb(b.ScanLine(1), 4), DibColor(clFuchsia));
  EXPECT_EQ(Rgb(b.ScanLine(0), 0), DibColor(clTeal));
  // A device-dependent bitmap still answers through its canvas but has no row memory to hand out,
  // so ScanLine has to throw even for a row that exists.
  b.SetHandleType(bmDDB);
  EXPECT_EQ(b.HandleType(), bmDDB);
  EXPECT_EQ(b.Canvas()->Pixels(4, 1), clFuchsia);
  EXPECT_THROW(b.ScanLine(0), EInvalidGraphicOperation);
}

TEST(BitmapTest, BmpFilesRoundTripInEveryFormat) {
  for (TPixelFormat pf : {pf1bit, pf8bit, pf24bit, pf32bit}) {
    TBitmap a;
    a.SetPixelFormat(pf);
    // Seven pixels leave a row short of a 4-byte boundary in three of the formats: 1 byte padded
    // to 4 at 1 bit, 7 to 8 at 8 bits, 21 to 24 at 24 bits. At 32 bits the 28 bytes need no
    // padding.
    a.SetSize(7, 5);
    // Black and white are colours that even the 1-bit format can hold, so the same expectations
    // serve the whole loop.
    a.Canvas()->Brush()->SetColor(clWhite);
    a.Canvas()->FillRect({0, 0, 7, 5});
    a.Canvas()->SetPixel(1, 2, clBlack);
    std::vector<uint8_t> bytes = a.SaveToBytes();
    // 54 bytes are the 14-byte file header and the 40-byte info header; a file with pixels must be
    // longer.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    TBitmap b;
    b.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(b.Width(), 7);
    EXPECT_EQ(b.Height(), 5);
    EXPECT_EQ(b.PixelFormat(), pf) << pf;
    EXPECT_EQ(b.Canvas()->Pixels(1, 2), clBlack) << pf;
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clWhite) << pf;
    // Saving the loaded copy again must give identical bytes, which also covers what the pixel
    // checks don't read: headers, colour table and row padding.
    EXPECT_EQ(b.SaveToBytes(), bytes) << pf;
  }
}

TEST(BitmapTest, MalformedBmpIsRejected) {
  TBitmap good;
  good.SetPixelFormat(pf24bit);
  good.SetSize(4, 4);
  std::vector<uint8_t> bytes = good.SaveToBytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // A row is 4 * 3 = 12 bytes and has no padding, so the three bytes cut off are a real pixel.
  cases.push_back({"truncated pixels", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)});
  auto badHeader = bytes;
  badHeader[14] = 0xFF;  // info header larger than the file
  cases.push_back({"header size", badHeader});
  auto badOffset = bytes;
  // The pixel offset is little-endian at byte 10, so these two bytes make it 0xFFF0 = 65520, far
  // past the end of a file of about a hundred bytes.
  badOffset[10] = 0xF0;
  badOffset[11] = 0xFF;
  cases.push_back({"pixel offset", badOffset});
  auto hugeWidth = bytes;
  // The width is a 32-bit little-endian field at byte 18, and this sets its top byte: 4 becomes
  // 0x7F000004. At 3 bytes a pixel the row size no longer fits in 32 bits, so the size check must
  // not wrap round.
  hugeWidth[18 + 3] = 0x7F;
  cases.push_back({"width", hugeWidth});
  auto rle = bytes;
  rle[30] = 1;  // BI_RLE8
  cases.push_back({"compression", rle});
  auto notBmp = bytes;
  notBmp[0] = 'P';
  cases.push_back({"signature", notBmp});
  for (const auto& c : cases) {
    TBitmap b;
    b.SetSize(2, 2);
    // For the empty case data() may be null with a size of 0, so the size has to be looked at
    // before the first byte.
    EXPECT_THROW(b.LoadFromBytes(c.data.data(), c.data.size()), EInvalidGraphic) << c.what;
  }
}

TEST(BitmapTest, TopDownFilesLoadTheRightWayUp) {
  TBitmap a;
  a.SetPixelFormat(pf24bit);
  a.SetSize(2, 2);
  a.Canvas()->SetPixel(0, 0, clRed);
  a.Canvas()->SetPixel(0, 1, clBlue);
  std::vector<uint8_t> b = a.SaveToBytes();
  // Flip the rows and mark the height negative.
  size_t off = b[10], stride = 8;
  // One byte is enough for the offset because 54 fits in the low byte of the field. A row is 2 * 3
  // = 6 bytes, padded to 8.
  std::vector<uint8_t> flipped = b;
  // Both copies read from the untouched b; swapping within flipped alone would overwrite a row
  // before it was copied.
  std::memcpy(&flipped[off], &b[off + stride], stride);
  std::memcpy(&flipped[off + stride], &b[off], stride);
  // The height is the signed 32-bit field at byte 22. A negative value says the first stored row
  // is the top one, so swapped rows and changed sign cancel out and the picture must look like a.
  int32_t h = -2;
  std::memcpy(&flipped[22], &h, 4);
  TBitmap c;
  c.LoadFromBytes(flipped.data(), flipped.size());
  EXPECT_EQ(c.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(c.Canvas()->Pixels(0, 1), clBlue);
}

// A 32-bit bit-field file, one row of two pixels, with the masks at the
// 40-byte header's end (inside the larger headers).
std::vector<uint8_t> BitFieldBmp(uint32_t header, const uint32_t (&masks)[4], const uint8_t (&pixels)[8]) {
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v, int n) {
    // Writes the low n bytes of v, lowest first, as BMP fields are stored: put(32, 2) gives 0x20,
    // 0x00.
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  // A 40-byte header has no room for the masks, so three of 4 bytes follow it and the pixels start
  // at 14 + 40 + 12 = 66. The 124-byte header contains them, which gives 14 + 124 = 138.
  const uint32_t masksAfter = header == 40 ? 12 : 0, offset = 14 + header + masksAfter;
  b = {'B', 'M'};
  put(offset + 8, 4), put(0, 4), put(offset, 4);
  // In order: header size, width 2, height 1, one plane, 32 bits per pixel, compression.
  put(header, 4), put(2, 4), put(1, 4), put(1, 2), put(32, 2), put(3 /* bit fields */, 4);
  while (b.size() < 14 + 40) b.push_back(0);
  // The masks start at byte 54 for either header size. Only a header of 56 bytes or more has a
  // field for the fourth, the alpha mask.
  for (int i = 0; i < (header >= 56 ? 4 : 3); ++i) put(masks[i], 4);
  while (b.size() < offset) b.push_back(0);
  b.insert(b.end(), std::begin(pixels), std::end(pixels));
  return b;
}

TEST(BitmapTest, BitFieldFilesAreReadThroughTheirMasks) {
  struct Case {
    const char* what;
    uint32_t header;
    uint32_t masks[4];
    uint8_t pixels[8];
    TColor left, right;
    uint8_t leftAlpha;
  } cases[] = {
      // Stored bytes blue, green, red, alpha: the masks change nothing.
      {"BGRA after a 40-byte header",
       40,
       {0xFF0000, 0xFF00, 0xFF, 0},
       {0x20, 0x40, 0x80, 0x7F, 0, 0, 0xFF, 0},
       TColor(0x204080),
       clRed,
       0x7F},
      // Stored bytes red, green, blue, alpha.
      {"RGBA in a version-5 header",
       124,
       {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
       {0x80, 0x40, 0x20, 0x7F, 0, 0, 0xFF, 0},
       TColor(0x204080),
       clBlue,
       0x7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = BitFieldBmp(c.header, c.masks, c.pixels);
    TBitmap b;
    b.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(b.Width(), 2);
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    // Both files hold the same left colour: red 0x80, green 0x40, blue 0x20, which as a TColor is
    // 0x204080. The right pixel has only its third byte set, red under the first masks and blue
    // under the second, so a loader that ignored the masks would fail the second case.
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), c.left);
    EXPECT_EQ(b.Canvas()->Pixels(1, 0), c.right);
    // Byte 3 of the row is the left pixel's alpha. It must come through in the first case too,
    // where the alpha mask is 0.
    EXPECT_EQ(static_cast<uint8_t*>(b.ScanLine(0))[3], c.leftAlpha);
  }
}

// The watch below must see what it is for, or a count of 0 proves nothing.
TEST(FreedReadWatchTest, SeesAReadOfAFreedBlock) {
  wintest::FreedReadWatch watch;
  auto* p = new int(7);
  // Kept as a number: the compiler is not to see the read after delete.
  volatile std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  const int before = *reinterpret_cast<volatile int*>(at);
  EXPECT_EQ(before, 7);
  // Reading a live block must not count, otherwise the single read expected at the end would prove
  // nothing about freed ones.
  EXPECT_EQ(watch.Reads(), 0);
  delete p;
  const int after = *reinterpret_cast<volatile int*>(at);
  EXPECT_EQ(after, 0) << "a freed block reads as zeros once seen";
  EXPECT_EQ(watch.Reads(), 1);
}

// A bitmap going away with its canvas: the canvas gives up its DC (and the
// bitmap selected into it) before either is freed. A skin change's
// animation pictures crashed here once the heap had written over the
// freed canvas.
TEST(BitmapTest, GoesAwayWithItsCanvasWithoutReadingFreedMemory) {
  // Taken before the first bitmap exists, so the comparison after the loop covers both rounds.
  const Integer before = Graphics::LibraryGdiObjects();
  wintest::FreedReadWatch watch;
  for (bool withDc : {false, true}) {
    SCOPED_TRACE(withDc ? "canvas with its DC" : "canvas without a DC");
    auto* b = new TBitmap;
    b->SetPixelFormat(pf32bit);
    b->SetSize(6, 4);
    TCanvas* c = b->Canvas();
    if (withDc) {
      c->Brush()->SetColor(clRed);
      c->FillRect({0, 0, 6, 4});
      c->TextOut(0, 0, "x");
      // Makes sure the drawing really gave the canvas a DC; without one this round would only
      // repeat the first.
      ASSERT_TRUE(b->HasCanvasHandle());
    }
    // The canvas belongs to the bitmap and goes with it, so c must not be used from here on.
    delete b;
    EXPECT_EQ(watch.Reads(), 0) << "freed memory read while the bitmap went away";
  }
  EXPECT_EQ(Graphics::LibraryGdiObjects(), before) << "the DC and the image are given back";
}

TEST(PictureTest, LoadsByRegisteredExtension) {
  auto dir = std::filesystem::temp_directory_path() / "mxpic";
  std::filesystem::create_directories(dir);
  TBitmap a;
  a.SetPixelFormat(pf24bit);
  a.SetSize(3, 3);
  a.Canvas()->SetPixel(2, 2, clYellow);
  // The extension is in capitals while the filter lists "*.bmp", so the lookup has to ignore case.
  a.SaveToFile((dir / "x.BMP").string());
  TPicture p;
  p.LoadFromFile((dir / "x.BMP").string());
  ASSERT_TRUE(Is<TBitmap>(p.Graphic()));
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.Bitmap()->Canvas()->Pixels(2, 2), clYellow);
  // The same valid bytes under an unregistered extension: the refusal shows that the name, not the
  // content, picks the graphic class. Overwriting lets the copy succeed when an earlier run left
  // its file behind.
  std::filesystem::copy_file(dir / "x.BMP", dir / "x.qqq", std::filesystem::copy_options::overwrite_existing);
  EXPECT_THROW(p.LoadFromFile((dir / "x.qqq").string()), EInvalidGraphic);
  EXPECT_EQ(p.Width(), 3) << "a failed load keeps the picture";
  EXPECT_NE(Graphics::GraphicFilter(TBitmap::StaticClass()).find("*.bmp"), AnsiString::npos);
  std::filesystem::remove_all(dir);
}

TEST(ColorTest, SystemColoursComeThroughTheProvider) {
  Graphics::SetSysColorProvider([](int index) -> DWORD { return index == COLOR_BTNFACE ? 0x00112233 : 0; });
  EXPECT_EQ(Graphics::ColorToRGB(clBtnFace), 0x00112233);
  // The provider answers 0 for this one, so getting clRed back shows that plain colours don't go
  // through it.
  EXPECT_EQ(Graphics::ColorToRGB(clRed), clRed);
  // The provider would stay set after this test, and PaintTest compares against system colours
  // such as clBtnFace.
  Graphics::SetSysColorProvider(nullptr);
  EXPECT_EQ(Graphics::StringToColor("clBtnFace"), clBtnFace);
  EXPECT_EQ(Graphics::StringToColor("$00FF0000"), clBlue);
  EXPECT_EQ(Graphics::ColorToString(clWindow), "clWindow");
  EXPECT_EQ(Graphics::ColorToString(0x123456), "$00123456");
  EXPECT_THROW(Graphics::StringToColor("clNoSuchColour"), EConvertError);
  int n = 0;
  // The lambda captures nothing; the counter reaches it through the pointer that GetColorValues
  // hands on.
  Graphics::GetColorValues([](const AnsiString&, void* d) { ++*static_cast<int*>(d); }, &n);
  // An exact count, so adding or removing a named colour means changing this number too.
  EXPECT_EQ(n, 52);
}

// ---------------------------------------------------------------------------
// Controls painted into a 32-bit bitmap.
class PaintTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(200, 100);
    // Black marks what no control has painted; later checks for black inside or outside a control
    // rely on this fill.
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->FillRect({0, 0, 200, 100});
  }
  void TearDown() override {
    // The controls are created with the form as their owner, so freeing it frees them as well.
    System::Free(form);
    wintest::Pump();
  }
  // Reads the image memory directly. GDI may still hold drawing calls in a batch, so call GdiFlush
  // after painting and before this or Count.
  unsigned At(int x, int y) { return Rgb(bmp.ScanLine(y), x); }
  int Count(TRect r, unsigned colour) {
    int n = 0;
    // Right and Bottom are excluded, as in Windows rectangles: {0, 0, 2, 2} covers four pixels.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += At(x, y) == colour;
    return n;
  }
  TForm* form = nullptr;
  TBitmap bmp;
};

TEST_F(PaintTest, PanelWithBevelsLabelAndSpeedButton) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetColor(clYellow);
  panel->SetBevelOuter(bvRaised);
  panel->SetBevelInner(bvLowered);
  panel->SetCaption("");
  auto* label = new TLabel(form);
  label->SetParent(panel);
  label->SetLeft(10);
  label->SetTop(10);
  label->Font()->SetColor(clBlue);
  label->Font()->SetHeight(-20);
  label->SetCaption("WWW");
  auto* sb = new TSpeedButton(form);
  sb->SetParent(panel);
  sb->SetBounds(100, 50, 60, 30);
  sb->Glyph()->SetPixelFormat(pf24bit);
  sb->Glyph()->SetSize(32, 16);  // two glyphs: up (red), disabled (green)
  sb->Glyph()->Canvas()->Brush()->SetColor(clRed);
  sb->Glyph()->Canvas()->FillRect({0, 0, 16, 16});
  sb->Glyph()->Canvas()->Brush()->SetColor(clLime);
  sb->Glyph()->Canvas()->FillRect({16, 0, 32, 16});
  sb->Glyph()->Canvas()->SetPixel(0, 15, clAqua);  // bottom-left: transparent
  // Splits the 32-pixel bitmap into two glyphs of 16 by 16; as a single glyph, red and green would
  // appear side by side.
  sb->SetNumGlyphs(2);

  panel->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  GdiFlush();
  // Outer bevel: highlight top-left, shadow bottom-right; inner lowered.
  EXPECT_EQ(At(0, 0), DibColor(clBtnHighlight));
  EXPECT_EQ(At(199, 99), DibColor(clBtnShadow));
  EXPECT_EQ(At(1, 1), DibColor(clBtnShadow));
  EXPECT_EQ(At(198, 98), DibColor(clBtnHighlight));
  // A spot clear of the bevels, of the label at the top left and of the button, which starts at x
  // = 100.
  EXPECT_EQ(At(50, 70), DibColor(clYellow));
  // The label drew blue text on its yellow background.
  TRect lr = label->BoundsRect();
  EXPECT_GT(label->Width(), 20) << "auto-sized to its text";
  EXPECT_GT(Count(lr, DibColor(clBlue)), 20);
  EXPECT_EQ(Count(lr, DibColor(clBlack)), 0) << "label background painted";
  // The speed button shows its first glyph, without the transparent colour.
  TRect br = sb->BoundsRect();
  // The first glyph has 16 * 16 = 256 pixels, one of them aqua, so at most 255 can be red.
  EXPECT_GT(Count(br, DibColor(clRed)), 150);
  EXPECT_EQ(Count(br, DibColor(clLime)), 0);
  EXPECT_EQ(Count(br, DibColor(clAqua)), 0);
  EXPECT_GT(Count(br, DibColor(clBtnFace)), 100);

  // Disabled: the second glyph.
  sb->SetEnabled(false);
  panel->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  GdiFlush();
  // The second painting goes over the first in the same bitmap, so no red left also means the
  // button repainted its face under the glyph.
  EXPECT_EQ(Count(br, DibColor(clRed)), 0);
  EXPECT_GT(Count(br, DibColor(clLime)), 150);
}

TEST_F(PaintTest, FlatSpeedButtonShowsItsFrameOnlyUnderTheMouse) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  auto* sb = new TSpeedButton(form);
  sb->SetParent(panel);
  sb->SetBounds(20, 20, 40, 30);
  sb->SetFlat(true);
  panel->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  GdiFlush();
  EXPECT_EQ(At(20, 20), DibColor(clWhite)) << "no frame while the mouse is away";
  // Sent straight to the control, so the result doesn't depend on where the real mouse pointer is.
  sb->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(sb->MouseInControl());
  panel->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  GdiFlush();
  EXPECT_EQ(At(20, 20), DibColor(clBtnHighlight));
  // The button covers x 20 to 59 and y 20 to 49, so this is its last pixel.
  EXPECT_EQ(At(59, 49), DibColor(clBtnShadow));
  sb->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(sb->MouseInControl());
}

TEST_F(PaintTest, ImagePaintsItsPictureStretched) {
  auto* img = new TImage(form);
  img->SetParent(form);
  img->SetBounds(0, 0, 40, 20);
  // Each of the two source pixels is stretched over 20 columns, red on 0 to 19 and blue on 20 to
  // 39. The checks at x = 5 and 35 stay well away from the seam.
  img->SetStretch(true);
  TBitmap* pic = img->Picture()->Bitmap();
  pic->SetPixelFormat(pf24bit);
  pic->SetSize(2, 1);
  pic->Canvas()->SetPixel(0, 0, clRed);
  pic->Canvas()->SetPixel(1, 0, clBlue);
  img->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  GdiFlush();
  EXPECT_EQ(At(5, 10), DibColor(clRed));
  EXPECT_EQ(At(35, 10), DibColor(clBlue));
  EXPECT_EQ(At(45, 10), DibColor(clBlack)) << "clipped to the image";
  img->SetAutoSize(true);
  // Only the bitmap is resized here; the image control has to hear of it through its picture and
  // take over the new size.
  img->Picture()->Bitmap()->SetSize(7, 9);
  EXPECT_EQ(img->Width(), 7);
  EXPECT_EQ(img->Height(), 9);
}

TEST_F(PaintTest, CanvasSelectsObjectsLazilyAndGivesThemBack) {
  Integer before = Graphics::LibraryGdiObjects();
  {
    // The inner scope ends the bitmap and its canvas before the objects are counted again.
    TBitmap b;
    b.SetSize(10, 10);
    TCanvas* c = b.Canvas();
    c->Font()->SetName("Arial");
    c->TextOut(0, 0, "x");
    c->Pen()->SetColor(clRed);
    c->LineTo(5, 5);
    c->Brush()->SetColor(clGreen);
    c->FillRect({0, 0, 2, 2});
    // The fill covers x and y from 0 to 1, so (1, 1) is its last pixel, and green there shows that
    // the changed brush was in use.
    EXPECT_EQ(c->Pixels(1, 1), clGreen);
  }
  EXPECT_EQ(Graphics::LibraryGdiObjects(), before);
}

}  // namespace
