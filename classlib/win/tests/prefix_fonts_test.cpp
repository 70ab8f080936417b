// The fonts the program and the skin draw with are there in the Wine prefix
// the tests and scripts/run use: without Marlett the caption buttons of every
// window show the letters "0 1 r", without Tahoma dialogs and message boxes
// fall back to another font, without Webdings the skin's symbols are letters.
#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Found {
  std::string face;
  int charset = -1;
};

int CALLBACK CollectFamily(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM param) {
  auto* found = reinterpret_cast<std::vector<Found>*>(param);
  found->push_back({lf->lfFaceName, lf->lfCharSet});
  return 1;
}

// The families of that name the font mapper lists (no substitutes: an
// enumeration by name reports only installed faces).
std::vector<Found> Families(const char* name) {
  std::vector<Found> found;
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
  EnumFontFamiliesExA(dc, &lf, CollectFamily, reinterpret_cast<LPARAM>(&found), 0);
  DeleteDC(dc);
  return found;
}

TEST(PrefixFonts, FamiliesAreInstalled) {
  struct Case {
    const char* face;
    int charset;  // -1: any
  } cases[] = {
      {"Marlett", SYMBOL_CHARSET},
      {"Webdings", SYMBOL_CHARSET},
      {"Tahoma", -1},
      {"MS Sans Serif", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const std::vector<Found> found = Families(c.face);
    EXPECT_FALSE(found.empty());
    for (const Found& f : found) {
      EXPECT_EQ(lstrcmpiA(f.face.c_str(), c.face), 0) << f.face;
      if (c.charset >= 0) {
        EXPECT_EQ(f.charset, c.charset);
      }
    }
  }
}

// One character drawn black on white, 48 pixels high, read back.
class Glyph {
 public:
  static constexpr int kSize = 96;

  Glyph(const char* face, int charset, char ch) : bits_(kSize * kSize, 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kSize;
    bi.bmiHeader.biHeight = -kSize;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HFONT font = CreateFontA(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, static_cast<DWORD>(charset), OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ oldFont = SelectObject(dc, font);
    char name[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, name);
    face_ = name;
    RECT all{0, 0, kSize, kSize};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 16, 16, &ch, 1);
    GdiFlush();
    const auto* px = static_cast<const uint32_t*>(pixels);
    for (int i = 0; i < kSize * kSize; ++i) bits_[i] = (px[i] & 0xFF) < 128;
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (Ink(x, y)) {
          left_ = std::min(left_, x), right_ = std::max(right_, x + 1);
          top_ = std::min(top_, y), bottom_ = std::max(bottom_, y + 1);
        }
  }

  const std::string& Face() const { return face_; }
  bool Empty() const { return right_ <= left_; }
  int Width() const { return right_ - left_; }
  int Height() const { return bottom_ - top_; }
  // Ink anywhere in the part of the ink box given in fractions of its size.
  bool InkIn(double x0, double y0, double x1, double y1) const {
    for (int y = top_ + int(y0 * Height()); y < top_ + int(y1 * Height() + 0.999); ++y)
      for (int x = left_ + int(x0 * Width()); x < left_ + int(x1 * Width() + 0.999); ++x)
        if (Ink(x, y)) return true;
    return false;
  }

 private:
  bool Ink(int x, int y) const { return x >= 0 && y >= 0 && x < kSize && y < kSize && bits_[y * kSize + x]; }
  std::vector<bool> bits_;
  std::string face_;
  int left_ = kSize, top_ = kSize, right_ = 0, bottom_ = 0;
};

// The caption buttons' glyphs have the shapes of their symbols, which no
// letter or digit of a fallback font has.
TEST(PrefixFonts, MarlettDrawsCaptionButtonGlyphs) {
  const Glyph minimize("Marlett", SYMBOL_CHARSET, '0');
  EXPECT_EQ(lstrcmpiA(minimize.Face().c_str(), "Marlett"), 0) << minimize.Face();
  ASSERT_FALSE(minimize.Empty());
  // A flat bar, far wider than high (a digit 0 is higher than wide).
  EXPECT_LT(minimize.Height() * 3, minimize.Width());

  const Glyph maximize("Marlett", SYMBOL_CHARSET, '1');
  ASSERT_FALSE(maximize.Empty());
  // A window frame: about square, empty inside (a digit 1 is narrow).
  EXPECT_GT(maximize.Width() * 10, maximize.Height() * 7);
  EXPECT_LT(maximize.Width() * 7, maximize.Height() * 10);
  EXPECT_FALSE(maximize.InkIn(0.3, 0.4, 0.7, 0.7));

  const Glyph close("Marlett", SYMBOL_CHARSET, 'r');
  ASSERT_FALSE(close.Empty());
  // A cross: ink in all four corners and the middle, none between the arms
  // at the middle of each edge (a letter r has no lower right corner).
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.8, 0.0}, {0.0, 0.8}, {0.8, 0.8}, {0.4, 0.4}})
    EXPECT_TRUE(close.InkIn(x, y, x + 0.2, y + 0.2)) << x << "," << y;
  for (auto [x, y] : {std::pair{0.4, 0.0}, {0.4, 0.85}, {0.0, 0.4}, {0.85, 0.4}})
    EXPECT_FALSE(close.InkIn(x, y, x + 0.15, y + 0.15)) << x << "," << y;
}

}  // namespace
