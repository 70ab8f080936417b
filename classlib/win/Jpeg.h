// JPEG pictures: a graphic that decodes its data through libjpeg into a
// 24-bit bitmap and draws that. Registered with TPicture for "jpg" and "jpeg".
#pragma once
#include <cstdint>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Streams.h"
#include "classlib/win/Graphics.h"

class TJPEGImage : public TGraphic {
  MX_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  TJPEGImage(const TJPEGImage&) = delete;
  TJPEGImage& operator=(const TJPEGImage&) = delete;

  // From another JPEG image (or nil: empty).
  void Assign(TPersistent* Source) override;

  Integer Width() const override;
  Integer Height() const override;
  // The size comes from the data; setting it does nothing.
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  bool Empty() const override { return bitmap_ == nullptr; }

  // Decode to shades of grey (also for a colour image already loaded).
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool v);

  // A bad or truncated image raises EInvalidGraphic and keeps the old one.
  void LoadFromBytes(const std::uint8_t* data, std::size_t size) override;
  // The JPEG data as loaded.
  std::vector<std::uint8_t> SaveToBytes() override { return data_; }
  // From the stream's position to its end.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  void SetImage(std::vector<std::uint8_t> data, TBitmap* bitmap);
  std::vector<std::uint8_t> data_;
  TBitmap* bitmap_ = nullptr;  // the decoded picture, pf24bit
  bool grayscale_ = false;
};

namespace Jpeg {
// Registers TJPEGImage (class factory, picture formats "jpg"/"jpeg");
// Finalization removes the formats again. Both may run more than once.
void Initialization();
void Finalization();
}  // namespace Jpeg
