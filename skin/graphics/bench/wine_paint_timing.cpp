// Timing driver of the skin painters' Windows half (not a test; run it under
// Wine by hand, see docs/benchmarks.md): the nine-part paint, planned and
// painted on every call, through the portable executor, the GDI one and the
// bitmap executor (the portable one on a section's bits) against one BitBlt
// and one StretchBlt of the same rectangle on DIB sections; DrawAlphaImgList of a 48 x 16 item with
// the cache on and off against CopyBmp32 of the rendered bitmap; the
// start-up glyph list built end to end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"

namespace {

// Best mean time per call of five batches, each at least 50 ms long.
double Time(const std::function<void()>& f) {
  using clock = std::chrono::steady_clock;
  f();
  long n = 1;
  for (;;) {
    const auto t0 = clock::now();
    for (long i = 0; i < n; ++i) f();
    const double s = std::chrono::duration<double>(clock::now() - t0).count();
    if (s >= 0.05) break;
    n *= 2;
  }
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto t0 = clock::now();
    for (long i = 0; i < n; ++i) f();
    best = std::min(best, std::chrono::duration<double>(clock::now() - t0).count() / double(n));
  }
  return best * 1e6;  // microseconds
}

struct Image {
  std::unique_ptr<TBitmap> bmp;
  TacRaster raster;
  TacSkinImage img;
};

// The benchmark image of the native nine-part benchmark: three states of
// 30 x 30, borders 15/15/14/14 (1-pixel edges and centre).
Image MakeImage(int paintMode) {
  Image s;
  s.bmp.reset(Acraster::NewBmp32(90, 30));
  s.raster = Acraster::RasterOf(s.bmp.get());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 90; ++x) s.raster.Row32(y)[x] = TsColor{uint8_t(x * 2), uint8_t(y * 8), 90, 255};
  s.img.Source = &s.raster;
  s.img.OwnBitmap = true;
  s.img.SourceRect = Rect(0, 0, 90, 30);
  s.img.StateCount = 3;
  s.img.PaintMode = paintMode;
  s.img.BorderLeft = s.img.BorderTop = 15;
  s.img.BorderRight = s.img.BorderBottom = 14;
  s.img.Usable = true;
  return s;
}

void NinePart(int w, int h) {
  std::unique_ptr<TBitmap> target(Acraster::NewBmp32(w, h));
  std::unique_ptr<TBitmap> full(Acraster::NewBmp32(w, h));
  HDC dc = target->Canvas()->Handle();
  HDC fullDC = full->Canvas()->Handle();
  Image tiled = MakeImage(4), stretched = MakeImage(5);
  HDC srcDC = tiled.bmp->Canvas()->Handle();
  TacRaster t = Acraster::RasterOf(target.get());
  const TRect r{0, 0, w, h};
  // Every call plans and paints, as DrawSkinRect does.
  auto portable = [&](const Image& im) {
    return Time([&] { Salphagraph::DrawSkinRect(t, r, Acpaint::EmptyBG, im.img, 1, false); });
  };
  auto gdi = [&](const Image& im) {
    HDC src = im.bmp->Canvas()->Handle();
    return Time([&] {
      Salphagraph::RunPlanGdi(Salphagraph::PlanSkinRect(im.img, r, 1, false, false), target.get(), src,
                              Acpaint::EmptyBG, im.img);
    });
  };
  auto onBitmap = [&](const Image& im) {
    HDC src = im.bmp->Canvas()->Handle();
    return Time([&] {
      Salphagraph::RunPlanDC(Salphagraph::PlanSkinRect(im.img, r, 1, false, false), target.get(), src,
                             Acpaint::EmptyBG, im.img);
    });
  };
  const double portTiled = portable(tiled), portStretched = portable(stretched);
  const double gdiTiled = gdi(tiled), gdiStretched = gdi(stretched);
  const double dcTiled = onBitmap(tiled), dcStretched = onBitmap(stretched);
  const double blt = Time([&] {
    BitBlt(dc, 0, 0, w, h, fullDC, 0, 0, SRCCOPY);
    GdiFlush();
  });
  SetStretchBltMode(dc, COLORONCOLOR);
  const double stretch = Time([&] {
    StretchBlt(dc, 0, 0, w, h, srcDC, 30, 0, 30, 30, SRCCOPY);
    GdiFlush();
  });
  std::printf("| %d x %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", w, h, portTiled,
              portStretched, gdiTiled, gdiStretched, dcTiled, dcStretched, blt, stretch);
}

void ImageList() {
  TsAlphaImageList* list = Sglyphutils::GlyphList();
  if (!list || list->Items()->Count() == 0) {
    std::printf("no glyph list\n");
    return;
  }
  std::unique_ptr<TBitmap> dst(Acraster::NewBmp32(48, 16));
  list->SetUseCache(true);
  const double on =
      Time([&] { Acalphaimagelist::DrawAlphaImgList(list, dst.get(), 0, 0, 0, 0, clNone, 0, 1, false); });
  list->SetUseCache(false);
  const double off =
      Time([&] { Acalphaimagelist::DrawAlphaImgList(list, dst.get(), 0, 0, 0, 0, clNone, 0, 1, false); });
  list->SetUseCache(true);
  std::unique_ptr<TBitmap> rendered(list->CreateBitmap32(0, 48, 16));
  TacRaster s = Acraster::RasterOf(rendered.get());
  TacRaster d = Acraster::RasterOf(dst.get());
  const TRect all{0, 0, 48, 16};
  const double copy =
      Time([&] { Sgraphutils::CopyBmp32(all, all, d, &s, Acpaint::EmptyBG, false, clNone, 0, false); });
  std::printf(
      "| DrawAlphaImgList, cache on | %.2f |\n| DrawAlphaImgList, cache off | %.2f |\n"
      "| CopyBmp32 of the rendered item | %.2f |\n",
      on, off, copy);
  const double create = Time([] {
    Sglyphutils::Finalization();
    Sglyphutils::Initialization();
    Sglyphutils::GlyphList();
  });
  std::printf("| acResImgList creation (5 PNG items, Windows list) | %.1f |\n", create);
}

}  // namespace

int main() {
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  System::InitializeUnits();
  std::printf("Nine-part paint, microseconds per call\n\n");
  std::printf(
      "| target | portable tiled | portable stretched | GDI tiled | GDI stretched | bitmap tiled | bitmap "
      "stretched | BitBlt | StretchBlt |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  NinePart(1920, 1080);
  NinePart(200, 30);
  std::printf("\nImage lists, microseconds per call\n\n| what | time |\n|---|---:|\n");
  ImageList();
  System::FinalizeUnits();
  return 0;
}
