// Alpha image lists under Wine with real comctl32 image lists: items from
// PNG, ICO and BMP files (testing/imagelist/make_imagelist_files.py, each
// region its own colour), drawing with alpha, the cache, damaged files, the
// "ImgData" streaming, the start-up glyph list and the virtual list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/WinBitmaps.h"

using namespace Acalphaimagelist;
using skintest::At;
using skintest::Filled32;
using skintest::Rgb;

namespace {

// Joins the name to the directory macro with a slash. The message-box test also builds its
// expected text from this, so the list has to report the path exactly as it was given.
std::string Path(const char* name) {
  return std::string(MX_IMAGELIST_FILES) + "/" + name;
}

// Reads the raw bytes without checking that the file opened: a missing file yields an empty
// vector, so callers notice only through their later expectations.
std::vector<uint8_t> File(const char* name) {
  std::ifstream f(Path(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Takes the base class so that one deleter serves both the alpha lists and the virtual lists made
// with System::Create.
struct ListDeleter {
  void operator()(TCustomImageList* l) const { System::Free(l); }
};
using ListPtr = std::unique_ptr<TsAlphaImageList, ListDeleter>;

// Builds an empty list with its comctl32 handle ready. The size is set through the base class's
// setters before CreateImgList. No owner component is passed, so the ListPtr alone frees the list.
ListPtr NewList(int w = 16, int h = 16) {
  ListPtr l(System::Create<TsAlphaImageList>(static_cast<TComponent*>(nullptr)));
  l->TCustomImageList::SetWidth(w);
  l->TCustomImageList::SetHeight(h);
  l->CreateImgList();
  return l;
}

// The copy kernels' blend: ((s - d) * a + d * 256) >> 8 per channel.
uint32_t Over(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const int32_t sc = int32_t((s >> shift) & 0xFF), dc = int32_t((d >> shift) & 0xFF);
    // With a = 255 the blend does not quite reach the source: 255 over 0 gives 65025 >> 8 = 254,
    // and 0 over 255 gives 255 >> 8 = 0. Opaque blue over green is therefore 0x0000FE. The top
    // byte is left out, so results are compared with Rgb().
    out |= uint32_t(((sc - dc) * int32_t(a) + dc * 256) >> 8) << shift;
  }
  return out;
}

// Asks comctl32 itself rather than the item collection, so a test can tell when the two have
// drifted apart.
int WinCount(TCustomImageList* l) {
  return ImageList_GetImageCount(l->Handle());
}

}  // namespace

TEST(AlphaImageList, LoadsPngIcoAndBmpAndRefusesMisnamedOrDamagedFiles) {
  ListPtr l = NewList();
  EXPECT_TRUE(l->TryLoadFromFile(Path("trans.png")));
  EXPECT_TRUE(l->TryLoadFromFile(Path("icon32.ico")));
  EXPECT_TRUE(l->TryLoadFromFile(Path("red24.bmp")));
  EXPECT_TRUE(l->TryLoadFromFile(Path("bmp_as.png")));
  ASSERT_EQ(l->Items()->Count(), 4);
  EXPECT_EQ(WinCount(l.get()), 4);
  EXPECT_EQ(l->Items()->GetItem(0)->ImageFormat, ifPNG);
  EXPECT_EQ(l->Items()->GetItem(1)->ImageFormat, ifICO);
  // The content decides the format: this file is named .png but holds a bitmap.
  EXPECT_EQ(l->Items()->GetItem(3)->ImageFormat, ifBMP32);
  // The item keeps as many bytes as the file has, not the decoded pixels.
  EXPECT_EQ(l->Items()->GetItem(0)->ImgData()->Size(), Int64(File("trans.png").size()));

  // A refused file must leave no trace: neither the items nor the Windows images may grow past the
  // four already loaded.
  for (const char* bad : {"icon_as.cur", "broken.png", "missing.png"}) {
    EXPECT_FALSE(l->TryLoadFromFile(Path(bad))) << bad;
    EXPECT_EQ(l->Items()->Count(), 4) << bad;
    EXPECT_EQ(WinCount(l.get()), 4) << bad;
  }
  // The box goes through the message sink.
  AnsiString shown;
  // Replaces the sink set in main, which would fail the test on any box. It captures a local by
  // reference, so it must not outlive this test.
  Forms::SetMessageSink([&](const AnsiString& text, const AnsiString&, UINT) {
    shown = text;
    return IDOK;
  });
  l->LoadFromFile(Path("broken.png"));
  // Puts a failing sink back before the captured string goes out of scope, so later tests again
  // fail on unexpected boxes.
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
  });
  EXPECT_EQ(shown, "Cannot load " + Path("broken.png") + "\r\nInvalid or unexpected image format.");
}

TEST(AlphaImageList, DrawsWithAlphaOverColour) {
  ListPtr l = NewList();
  ASSERT_TRUE(l->TryLoadFromFile(Path("trans.png")));
  ASSERT_TRUE(l->TryLoadFromFile(Path("red24.bmp")));
  // Larger than the 16 x 16 item, so pixels outside the target at (2, 2) can be checked as
  // untouched.
  auto dst = Filled32(20, 20, 0xFF00FF00);
  const TSize s = DrawAlphaImgList(l.get(), dst.get(), 2, 2, 0, 0, clNone, 0, 1, false);
  EXPECT_EQ(s.cx, 16);
  EXPECT_EQ(s.cy, 16);
  EXPECT_EQ(Rgb(dst.get(), 2, 2), 0x00FF00u);                       // transparent ground: green shows
  EXPECT_EQ(Rgb(dst.get(), 7, 7), Over(0x0000FF, 0x00FF00, 255));   // opaque square
  EXPECT_EQ(Rgb(dst.get(), 0, 0), 0x00FF00u);                       // outside the target
  // Target (17, 5) is item pixel (15, 3), red with alpha 128. Red becomes 32640 >> 8 = 127 and
  // green (65280 - 32640) >> 8 = 127, so 0x7F7F00 is expected.
  EXPECT_EQ(Rgb(dst.get(), 17, 5), Over(0xFF0000, 0x00FF00, 128));  // half-transparent red

  // The red-bottom-left BMP: red transparent, the rest opaque.
  auto dst2 = Filled32(16, 16, 0xFF000000);
  DrawAlphaImgList(l.get(), dst2.get(), 0, 0, 1, 0, clNone, 0, 1, false);
  EXPECT_EQ(Rgb(dst2.get(), 0, 15), 0u);
  EXPECT_EQ(Rgb(dst2.get(), 5, 5), Over(0xFFFF00, 0, 255));

  // Through the list's own drawing on a canvas.
  auto canvasBmp = Filled32(16, 16, 0xFF00FF00);
  l->Draw(canvasBmp->Canvas(), 0, 0, 0, true);
  // GDI may batch calls, so they are flushed before the pixels are read.
  GdiFlush();
  EXPECT_EQ(Rgb(canvasBmp.get(), 0, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(canvasBmp.get(), 6, 6), Over(0x0000FF, 0x00FF00, 255));

  // Nothing drawn: (0, 0).
  const TSize none = DrawAlphaImgList(l.get(), dst.get(), 0, 0, 7, 0, clNone, 0, 1, false);
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
}

TEST(AlphaImageList, GlyphStatesAndCacheOnEqualsOff) {
  ListPtr l = NewList(48, 16);
  ASSERT_TRUE(l->TryLoadFromFile(Path("strip3.png")));
  auto on = Filled32(48, 16, 0xFF000000);
  // The 48-pixel strip split into 3 states gives glyphs 16 wide. State 5 is past the end and falls
  // back to the last one, drawn at x = 0 to 15, so x = 20 stays black.
  TSize s = DrawAlphaImgList(l.get(), on.get(), 0, 0, 0, 0, clNone, 5, 3, false);  // state 5 of 3: the third
  EXPECT_EQ(s.cx, 16);
  EXPECT_EQ(Rgb(on.get(), 8, 8), Over(0x0000FF, 0, 255));
  EXPECT_EQ(Rgb(on.get(), 20, 8), 0u);
  EXPECT_FALSE(l->Items()->GetItem(0)->CacheBmp.Empty());                    // cached at the list's size
  s = DrawAlphaImgList(l.get(), on.get(), 0, 0, 0, 0, clNone, 0, 0, false);  // a count of 0 counts as 1
  EXPECT_EQ(s.cx, 48);

  // Switching the cache off also drops the bitmap cached by the draws above.
  l->SetUseCache(false);
  EXPECT_TRUE(l->Items()->GetItem(0)->CacheBmp.Empty());
  auto off = Filled32(48, 16, 0xFF000000);
  // Repeats both draws in the same order, because the second blends over the first; only then can
  // the two bitmaps match pixel for pixel.
  DrawAlphaImgList(l.get(), off.get(), 0, 0, 0, 0, clNone, 5, 3, false);
  DrawAlphaImgList(l.get(), off.get(), 0, 0, 0, 0, clNone, 0, 0, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(At(on.get(), x, y), At(off.get(), x, y)) << x << "," << y;
  EXPECT_TRUE(l->Items()->GetItem(0)->CacheBmp.Empty());
}

TEST(AlphaImageList, OtherSizesAreResampledAndNotCached) {
  ListPtr l = NewList();
  ASSERT_TRUE(l->TryLoadFromFile(Path("big.png")));
  // 24 x 20 is neither the list's 16 x 16 nor the picture's own size, so the item has to be
  // rendered afresh for this request.
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(24, 20));
  ASSERT_TRUE(l->GetBitmap32(0, b.get()));
  const std::vector<uint8_t> big = File("big.png");
  TacRaster expected = RenderItem(ifPNG, big.data(), big.size(), 24, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(At(b.get(), x, y), expected.Row32(y)[x]) << x << "," << y;
  EXPECT_TRUE(l->Items()->GetItem(0)->CacheBmp.Empty());
  // With one item loaded, index 1 is just past the end; both it and -1 are refused by the return
  // value.
  EXPECT_FALSE(l->GetBitmap32(1, b.get()));
  EXPECT_FALSE(l->GetBitmap32(-1, b.get()));
  std::unique_ptr<TBitmap> c(l->CreateBitmap32(0, 16, 16));
  ASSERT_TRUE(c);
  EXPECT_EQ(l->CreateBitmap32(3, 16, 16), nullptr);
}

TEST(AlphaImageList, AnItemThatCannotBeRenderedKeepsLaterIndexes) {
  ListPtr l = NewList();
  const std::vector<uint8_t> broken = File("broken.png"), trans = File("trans.png");
  // Adds the bytes straight to the items, because TryLoadFromFile would refuse the broken file.
  // The format then has to be set by hand.
  for (const auto* bytes : {&broken, &trans}) {
    TsImgListItem* item = l->Items()->AddItem();
    item->ImgData()->WriteBuffer(bytes->data(), Integer(bytes->size()));
    item->ImageFormat = ifPNG;
  }
  l->GenerateStdList();
  // The broken item still takes up a Windows image; without it the good picture would slide from
  // index 1 to 0.
  EXPECT_EQ(WinCount(l.get()), 2);
  auto dst = Filled32(16, 16, 0xFF00FF00);
  DrawAlphaImgList(l.get(), dst.get(), 0, 0, 1, 0, clNone, 0, 1, false);
  EXPECT_EQ(Rgb(dst.get(), 5, 5), Over(0x0000FF, 0x00FF00, 255));
  EXPECT_EQ(DrawAlphaImgList(l.get(), dst.get(), 0, 0, 0, 0, clNone, 0, 1, false).cx, 0);
}

TEST(AlphaImageList, ImgDataRoundTripThroughTextBinaryAndReader) {
  ListPtr l = NewList();
  l->SetName("Glyphs");
  ASSERT_TRUE(l->TryLoadFromFile(Path("trans.png")));
  ASSERT_TRUE(l->TryLoadFromFile(Path("icon32.ico")));
  TWriter w;
  w.WriteRootComponent(l.get());
  const std::string text = Formstream::ObjectBinaryToText(w.Data());
  EXPECT_NE(text.find("ImageFormat = ifICO"), std::string::npos) << text;
  EXPECT_NE(text.find("ImgData = {"), std::string::npos);
  EXPECT_EQ(Formstream::ObjectTextToBinary(text), w.Data());

  // Created without NewList's setup, so the items and images checked below come from reading the
  // stream.
  ListPtr copy(System::Create<TsAlphaImageList>(static_cast<TComponent*>(nullptr)));
  TReader r(w.Data().data(), w.Data().size());
  r.ReadRootComponent(copy.get());
  ASSERT_EQ(copy->Items()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    TMemoryStream* a = l->Items()->GetItem(i)->ImgData();
    TMemoryStream* b = copy->Items()->GetItem(i)->ImgData();
    // Must stop the test on a mismatch, since memcmp below reads a's size from both buffers.
    ASSERT_EQ(a->Size(), b->Size());
    EXPECT_EQ(std::memcmp(a->Memory(), b->Memory(), size_t(a->Size())), 0);
  }
  EXPECT_EQ(copy->Items()->GetItem(1)->ImageFormat, ifICO);
  EXPECT_EQ(WinCount(copy.get()), 2);  // generated when loaded
}

TEST(AlphaImageList, StartUpGlyphList) {
  // Borrowed, not owned: this is the unit's global list, so it is not wrapped in a ListPtr.
  TsAlphaImageList* g = Sglyphutils::GlyphList();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g, Sglyphutils::acResImgList);
  EXPECT_EQ(g->Width(), 48);
  EXPECT_EQ(g->Height(), 16);
  ASSERT_EQ(g->Items()->Count(), 5);
  EXPECT_EQ(WinCount(g), 5);
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<TBitmap> b(g->CreateBitmap32(i, 48, 16));
    ASSERT_TRUE(b) << i;
    TacRaster r = Acraster::RasterOf(b.get());
    // Each glyph needs both fully clear and fully opaque pixels; a picture that lost its alpha or
    // came out blank would fail one of the counts.
    int clear = 0, opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 48; ++x) {
        clear += r.Row32(y)[x].A == 0;
        opaque += r.Row32(y)[x].A == 255;
      }
    EXPECT_GT(clear, 0) << i;
    EXPECT_GT(opaque, 0) << i;
  }
}

TEST(VirtualImageList, ShowsTheLinkedListAtItsSize) {
  ListPtr alpha = NewList();
  ASSERT_TRUE(alpha->TryLoadFromFile(Path("big.png")));
  ASSERT_TRUE(alpha->TryLoadFromFile(Path("trans.png")));
  std::unique_ptr<TsVirtualImageList, ListDeleter> v(
      System::Create<TsVirtualImageList>(static_cast<TComponent*>(nullptr)));
  int changes = 0;
  // Counts OnChange calls; it derives from TObject so that its method can be bound as an event
  // handler.
  struct Counter : TObject {
    int* n;
    void Changed(TObject*) { ++*n; }
  } counter;
  counter.n = &changes;
  v->OnChange = System::MethodOf<&Counter::Changed>(&counter);
  v->SetWidth(32);
  v->SetHeight(32);
  v->SetAlphaImageList(alpha.get());
  EXPECT_EQ(v->Count(), 2);
  EXPECT_EQ(WinCount(v.get()), 2);
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(32, 32));
  ASSERT_TRUE(v->GetBitmap32(1, b.get()));
  const std::vector<uint8_t> trans = File("trans.png");
  // The expected pixels are rendered from the file's bytes at 32 x 32, the virtual list's size,
  // although the linked list is 16 x 16.
  TacRaster expected = RenderItem(ifPNG, trans.data(), trans.size(), 32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(At(b.get(), x, y), expected.Row32(y)[x]) << x << "," << y;
  const TSize s = DrawAlphaImgList(v.get(), b.get(), 0, 0, 1, 0, clNone, 0, 1, false);
  EXPECT_EQ(s.cx, 32);

  // The same width again regenerates nothing.
  const int before = changes;
  v->SetWidth(32);
  EXPECT_EQ(changes, before);

  // A change of the linked list reaches the virtual one.
  ASSERT_TRUE(alpha->TryLoadFromFile(Path("red24.bmp")));
  EXPECT_EQ(WinCount(v.get()), 3);

  // Freeing the linked list empties the virtual one.
  alpha.reset();
  EXPECT_EQ(v->AlphaImageList(), nullptr);
  EXPECT_EQ(v->Count(), 0);
  EXPECT_EQ(WinCount(v.get()), 0);
}

TEST(VirtualImageList, AnUnrenderableItemKeepsLaterIndexes) {
  ListPtr alpha = NewList();
  const std::vector<uint8_t> broken = File("broken.png"), trans = File("trans.png");
  for (const auto* bytes : {&broken, &trans}) {
    TsImgListItem* item = alpha->Items()->AddItem();
    item->ImgData()->WriteBuffer(bytes->data(), Integer(bytes->size()));
    item->ImageFormat = ifPNG;
  }
  alpha->GenerateStdList();
  std::unique_ptr<TsVirtualImageList, ListDeleter> v(
      System::Create<TsVirtualImageList>(static_cast<TComponent*>(nullptr)));
  v->SetAlphaImageList(alpha.get());
  EXPECT_EQ(WinCount(v.get()), 2);
  // An item that cannot be rendered has a null entry here, yet still counts as an image, so index
  // 1 remains the good picture.
  EXPECT_EQ(v->Cached(0), nullptr);
  ASSERT_NE(v->Cached(1), nullptr);
  // The cached raster is unblended, so blue is the full 0xFF and not the 0xFE that drawing over
  // another colour gives.
  EXPECT_EQ(v->Cached(1)->Row32(5)[5].C(), 0xFF0000FFu);
  v->SetAlphaImageList(nullptr);
}

TEST(AlphaImageList, CopyImageOverTheListsBackground) {
  ListPtr l = NewList();
  ASSERT_TRUE(l->TryLoadFromFile(Path("trans.png")));
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  // The bitmap has only a pixel format so far; CopyImage gives it the list's width.
  Sgraphutils::CopyImage(&bmp, l.get(), 0);
  ASSERT_EQ(bmp.Width(), 16);
  EXPECT_EQ(Rgb(&bmp, 0, 0), 0xFF00FFu);  // no background colour: the key colour shows
  // Blue is 255 in both source and ground, so it stays 255 while red falls to 0: the result is
  // 0x0000FF.
  EXPECT_EQ(Rgb(&bmp, 6, 6), Over(0x0000FF, 0xFF00FF, 255));
}
