// The PNG picture class of the class library: a bitmap that decodes PNG
// files with the portable reader and paints by its alpha channel. It is
// registered with TPicture for "png" at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "classlib/win/Graphics.h"
#include "skin/graphics/acPNG.h"

namespace Acpngwin {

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

// Start-up list entry: "png" with TPicture, once.
void Initialization();
void Finalization();

}  // namespace Acpngwin
