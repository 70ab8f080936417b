// The PNG picture class of the class library: a bitmap that decodes PNG
// files with the portable reader and paints by its alpha channel. It is
// registered with TPicture for "png" at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "classlib/win/Graphics.h"
#include "skin/graphics/acPNG.h"

namespace Acpng {

class TPNGGraphic : public TBitmap {
  MX_CLASS(TPNGGraphic, TBitmap)
 public:
  TPNGGraphic();
  ~TPNGGraphic() override;
  void Assign(TPersistent* Source) override;
  // A bad file raises (EInvalidGraphic and the reader's errors) and leaves
  // the picture empty.
  void LoadFromBytes(const std::uint8_t* data, std::size_t size) override;
  static bool CanLoad(const AnsiString& FileName);
  static bool CanLoad(const std::uint8_t* data, std::size_t size);
  // The portable reader that decoded the picture (image properties, colour
  // manager).
  const ::TPNGGraphic& Reader() const { return *reader_; }
  bool Reflected = false;

  // Draw is the graphic's protected painting entry; exposed for callers that
  // paint a picture directly.
  void DrawTo(TCanvas* ACanvas, const TRect& Rect) { Draw(ACanvas, Rect); }

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  std::unique_ptr<::TPNGGraphic> reader_;
};

// Whether two readers hold the same image properties.
bool SameProperties(const ::TPNGGraphic& a, const ::TPNGGraphic& b);

// An icon whose mask is set where a pixel equals the top-left one (the flag
// has no effect); the bitmap is made 32-bit in place. The caller destroys it.
HICON MakeIcon32(TBitmap* Bmp, bool Flag = false);
// An icon with the bitmap's alpha and a mask where alpha is 0; a bitmap of
// another format is made 32-bit with 0x00FF00FF transparent.
HICON MakeCompIcon(TBitmap* Bmp, TColor Color = 0);
// The same from a 32-bit raster.
HICON MakeCompIcon(const TacRaster& Bmp);
// An icon's picture as 32 bits with alpha (the mask gives alpha when the
// colour plane has none); empty when the icon has no colour plane.
TacRaster IconRaster(HICON Icon);

// Start-up list entry: "png" with TPicture, once.
void Initialization();
void Finalization();

}  // namespace Acpng
