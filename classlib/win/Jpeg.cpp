#include "classlib/win/Jpeg.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/TypInfo.h"

// After windows.h: the Windows jconfig.h typedefs `boolean` as unsigned char,
// the same type windows.h gives it.
#include <jpeglib.h>

#include <jerror.h>  // after jpeglib.h

namespace {

// libjpeg reports a fatal error through error_exit, which must not return.
// Throwing a C++ exception there would unwind through libjpeg's C frames,
// which are not built for it. So error_exit longjmps back to the setjmp in
// RunDecoder. Everything that the jump passes over or that changes after the
// setjmp lives in the caller's Decoder (not in RunDecoder's own locals) and
// is trivially destructible: the jump skips no destructor and leaves no value
// indeterminate. The C++ exception is raised only after RunDecoder returned.
struct ErrorMgr {
  jpeg_error_mgr pub;  // first: libjpeg holds a jpeg_error_mgr*
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  unsigned char* pixels;  // malloc'ed, width * height * components
  JDIMENSION width, height;
  int components;  // 1 (grey) or 3 (RGB)
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
  err->pub.format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings that mean the picture is broken (cut off, damaged entropy data)
// fail the load; the library would otherwise fill the rest with grey.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
      cinfo->err->error_exit(cinfo);
      break;
    default:
      ++cinfo->err->num_warnings;
  }
}

void OutputMessage(j_common_ptr) {}  // never to stderr

[[noreturn]] void Fail(Decoder* d, const char* message) {
  std::snprintf(d->err.message, sizeof d->err.message, "%s", message);
  std::longjmp(d->err.jump, 1);
}

// A 24-bit DIB of this size must stay addressable on 32 bit.
constexpr unsigned long long kMaxImageBytes = 0x7FFFFFFFull;

bool RunDecoder(Decoder* d, const unsigned char* data, std::size_t size, bool grey) noexcept {
  d->cinfo.err = jpeg_std_error(&d->err.pub);
  d->err.pub.error_exit = ErrorExit;
  d->err.pub.emit_message = EmitMessage;
  d->err.pub.output_message = OutputMessage;
  d->err.message[0] = '\0';
  if (setjmp(d->err.jump)) {
    jpeg_destroy_decompress(&d->cinfo);
    std::free(d->pixels);
    d->pixels = nullptr;
    return false;
  }
  jpeg_create_decompress(&d->cinfo);
  if (size > ULONG_MAX) Fail(d, "JPEG data too large");
  jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d->cinfo, TRUE);
  d->cinfo.out_color_space = grey || d->cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&d->cinfo);
  d->width = d->cinfo.output_width;
  d->height = d->cinfo.output_height;
  d->components = d->cinfo.output_components;
  if (d->components != 1 && d->components != 3) Fail(d, "Unsupported JPEG colour format");
  unsigned long long stride = (static_cast<unsigned long long>(d->width) * 3 + 3) / 4 * 4;
  if (d->width == 0 || d->height == 0 || stride * d->height > kMaxImageBytes) Fail(d, "JPEG image too large");
  std::size_t rowBytes = std::size_t(d->width) * std::size_t(d->components);
  d->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * d->height));
  if (!d->pixels) Fail(d, "Out of memory");
  while (d->cinfo.output_scanline < d->height) {
    JSAMPROW row = d->pixels + rowBytes * d->cinfo.output_scanline;
    if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) Fail(d, "JPEG data ends early");
  }
  jpeg_finish_decompress(&d->cinfo);
  jpeg_destroy_decompress(&d->cinfo);
  return true;
}

struct FreeDeleter {
  void operator()(unsigned char* p) const { std::free(p); }
};

// Decodes into a new 24-bit bitmap; EInvalidGraphic for anything wrong.
std::unique_ptr<TBitmap> Decode(const std::uint8_t* data, std::size_t size, bool grey) {
  Decoder d;
  std::memset(&d, 0, sizeof d);
  if (!RunDecoder(&d, data, size, grey))
    throw EInvalidGraphic(AnsiString("JPEG image is not valid (") + d.err.message + ")");
  std::unique_ptr<unsigned char, FreeDeleter> pixels(d.pixels);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(static_cast<Integer>(d.width), static_cast<Integer>(d.height));
  std::size_t rowBytes = std::size_t(d.width) * std::size_t(d.components);
  for (JDIMENSION y = 0; y < d.height; ++y) {
    const unsigned char* src = pixels.get() + rowBytes * y;
    auto* dst = static_cast<std::uint8_t*>(bmp->ScanLine(static_cast<Integer>(y)));
    for (JDIMENSION x = 0; x < d.width; ++x, dst += 3) {
      if (d.components == 1) {
        dst[0] = dst[1] = dst[2] = src[x];
      } else {  // RGB -> BGR
        dst[0] = src[3 * x + 2];
        dst[1] = src[3 * x + 1];
        dst[2] = src[3 * x];
      }
    }
  }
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
