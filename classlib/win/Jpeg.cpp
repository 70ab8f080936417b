/*
 * Keeps a JPEG picture in two forms, the compressed bytes and the bitmap decoded from them, and
 * replaces both together through SetImage. Loading decodes first and stores second, so an
 * exception from the decoder leaves the previous picture in place. The grey setting takes effect
 * during decoding, so changing it on a loaded picture decodes the kept bytes again. Saving writes
 * those bytes back without encoding anew.
 */
#include "classlib/win/Jpeg.h"

#include <climits>
#include <memory>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/JpegReader.h"
#include "classlib/rtl/TypInfo.h"

namespace {

// A 24-bit DIB of this size must stay addressable on 32 bit.
constexpr unsigned long long kMaxImageBytes = 0x7FFFFFFFull;

[[noreturn]] void Bad(const char* why) {
  throw EInvalidGraphic(AnsiString("JPEG image is not valid (") + why + ")");
}

// Decodes into a new 24-bit bitmap; EInvalidGraphic for anything wrong.
std::unique_ptr<TBitmap> Decode(const std::uint8_t* data, std::size_t size, bool grey) {
  TJpegReader jpeg(data, size);
  if (!jpeg.ReadHeader()) Bad(jpeg.Message());
  // Rows of a DIB are padded to a multiple of four bytes: a width of 5 gives 15 bytes, and (15 +
  // 3) / 4 * 4 makes 16. The 64-bit type keeps the product below from wrapping before it is
  // compared.
  unsigned long long stride = (static_cast<unsigned long long>(jpeg.Width()) * 3 + 3) / 4 * 4;
  if (stride * static_cast<unsigned long long>(jpeg.Height()) > kMaxImageBytes) Bad("JPEG image too large");
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(static_cast<Integer>(jpeg.Width()), static_cast<Integer>(jpeg.Height()));
  TRaster pixels = bmp->Raster();  // the DIB section, in place
  if (!jpeg.ReadPixels(pixels, grey)) Bad(jpeg.Message());
  return bmp;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() {
  delete bitmap_;
}

Integer TJPEGImage::Width() const {
  return bitmap_ ? bitmap_->Width() : 0;
}
Integer TJPEGImage::Height() const {
  return bitmap_ ? bitmap_->Height() : 0;
}

// Takes ownership of bitmap, which may be null for an empty picture. Both fields are set before
// Changed, so listeners see bytes and bitmap that belong together.
void TJPEGImage::SetImage(std::vector<std::uint8_t> data, TBitmap* bitmap) {
  delete bitmap_;
  bitmap_ = bitmap;
  data_ = std::move(data);
  Changed(this);
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    SetImage({}, nullptr);
    return;
  }
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    if (j == this) return;
    // The copy is finished before any field changes, so a failure here leaves this image as it
    // was.
    std::unique_ptr<TBitmap> b;
    if (j->bitmap_) {
      b = std::make_unique<TBitmap>();
      b->Assign(j->bitmap_);
    }
    grayscale_ = j->grayscale_;
    SetImage(j->data_, b.release());
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::SetGrayscale(bool v) {
  if (v == grayscale_) return;
  if (!data_.empty()) {
    // The bytes are decoded with the new setting before grayscale_ changes; if that throws,
    // setting and picture still match.
    std::unique_ptr<TBitmap> b = Decode(data_.data(), data_.size(), v);
    grayscale_ = v;
    SetImage(std::move(data_), b.release());
    return;
  }
  grayscale_ = v;
}

void TJPEGImage::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<TBitmap> b = Decode(data, size, grayscale_);
  SetImage(std::vector<std::uint8_t>(data, data + size), b.release());
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  Int64 n = Stream->Size() - Stream->Position();
  // A position past the end counts as nothing left; the empty buffer then goes to the decoder like
  // any other data.
  if (n < 0) n = 0;
  if (n > INT32_MAX) throw EInvalidGraphic("JPEG image is not valid (too large)");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
  if (n > 0) Stream->ReadBuffer(bytes.data(), static_cast<Integer>(n));
  LoadFromBytes(bytes.data(), bytes.size());
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  if (!data_.empty()) Stream->WriteBuffer(data_.data(), static_cast<Integer>(data_.size()));
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (bitmap_) ACanvas->StretchDraw(Rect, bitmap_);
}

namespace Jpeg {

void Initialization() {
  Typinfo::Register<TJPEGImage>();
  TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass());
  TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass());
}

void Finalization() {
  TPicture::UnregisterGraphicClass(TJPEGImage::StaticClass());
}

}  // namespace Jpeg
