// The control side of TRenbowImage (Windows only).
#include "app/Renbwimg.h"
#include "classlib/rtl/TypInfo.h"

// The member initialisers have run by now, so the first image uses the default colours.
TRenbowImage::TRenbowImage(TComponent* AOwner) : TImage(AOwner) { GenImage(); }

void TRenbowImage::SetLeftColor(TColor v) {
  leftColor_ = v;
  GenImage();
}

void TRenbowImage::SetRightColor(TColor v) {
  rightColor_ = v;
  GenImage();
}

// Redraws the whole picture at the control's current size, one vertical line per column; both
// colour setters rely on it to make a new colour visible.
void TRenbowImage::GenImage() {
  const Integer w = Width(), h = Height();
  TBitmap* bmp = Picture()->Bitmap();
  bmp->SetWidth(w);
  bmp->SetHeight(h);
  TCanvas* canvas = bmp->Canvas();
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetMode(pmCopy);
  canvas->Pen()->SetStyle(psSolid);
  // The last column is one step short of the right colour: from 0 to 0xFFFFFF over 256 columns, x
  // = 255 gives 254 per channel.
  for (Integer x = 0; x < w; ++x) {
    canvas->Pen()->SetColor(static_cast<TColor>(Renbwimg::GradientColumn(
        static_cast<uint32_t>(leftColor_), static_cast<uint32_t>(rightColor_), w, x)));
    canvas->MoveTo(x, 0);
    canvas->LineTo(x, h - 1);
  }
}

// The defaults given here repeat the initial values of leftColor_ and rightColor_, so change both
// together.
void TRenbowImage::RegisterClass() {
  Typinfo::Register<TRenbowImage>()
      .Prop("LeftColor", &TRenbowImage::LeftColor, &TRenbowImage::SetLeftColor)
      .Default(0)
      .Prop("RightColor", &TRenbowImage::RightColor, &TRenbowImage::SetRightColor)
      .Default(0xFFFFFF);
}

namespace Renbwimg {
void Register() { TRenbowImage::RegisterClass(); }
}  // namespace Renbwimg
