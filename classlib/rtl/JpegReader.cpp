#include "classlib/rtl/JpegReader.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <jerror.h>  // after jpeglib.h

// libjpeg reports a fatal error through error_exit, which must not return.
// Throwing a C++ exception there would unwind through libjpeg's C frames,
// which are not built for it. So error_exit longjmps back to the setjmp in
// RunHeader or RunPixels. Everything that the jump passes over or that
// changes after the setjmp lives in the reader's state (not in those
// functions' own locals) and is trivially destructible: the jump skips no
// destructor and leaves no value indeterminate.
struct TJpegReaderState {
  struct ErrorMgr {
    jpeg_error_mgr pub;  // first: libjpeg holds a jpeg_error_mgr*
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
  };
  enum Stage { kNew, kHeader, kDone, kFailed };

  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  const uint8_t* data;
  size_t size;
  unsigned char* row;  // malloc'ed, one decoded scan line
  Stage stage;
};

namespace {

using State = TJpegReaderState;

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<State::ErrorMgr*>(cinfo->err);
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

[[noreturn]] void Fail(State* s, const char* message) {
  std::snprintf(s->err.message, sizeof s->err.message, "%s", message);
  std::longjmp(s->err.jump, 1);
}

void Abandon(State* s) {
  jpeg_destroy_decompress(&s->cinfo);
  std::free(s->row);
  s->row = nullptr;
  s->stage = TJpegReaderState::kFailed;
}

bool RunHeader(State* s) noexcept {
  s->cinfo.err = jpeg_std_error(&s->err.pub);
  s->err.pub.error_exit = ErrorExit;
  s->err.pub.emit_message = EmitMessage;
  s->err.pub.output_message = OutputMessage;
  if (setjmp(s->err.jump)) {
    Abandon(s);
    return false;
  }
  jpeg_create_decompress(&s->cinfo);
  if (s->size > ULONG_MAX) Fail(s, "JPEG data too large");
  jpeg_mem_src(&s->cinfo, s->data, static_cast<unsigned long>(s->size));
  jpeg_read_header(&s->cinfo, TRUE);
  if (s->cinfo.image_width == 0 || s->cinfo.image_height == 0 || s->cinfo.image_width > INT32_MAX ||
      s->cinfo.image_height > INT32_MAX)
    Fail(s, "image too large");
  s->stage = TJpegReaderState::kHeader;
  return true;
}

bool RunPixels(State* s, TRaster* target, bool grey) noexcept {
  if (setjmp(s->err.jump)) {
    Abandon(s);
    return false;
  }
  s->cinfo.out_color_space = grey || s->cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&s->cinfo);
  const int components = s->cinfo.output_components;
  if (components != 1 && components != 3) Fail(s, "unsupported colour format");
  const JDIMENSION width = s->cinfo.output_width, height = s->cinfo.output_height;
  const int bytes = target->BitsPerPixel() / 8;
  if (width != JDIMENSION(target->Width()) || height != JDIMENSION(target->Height()) ||
      (bytes != 3 && bytes != 4))
    Fail(s, "target raster does not fit");
  s->row = static_cast<unsigned char*>(std::malloc(size_t(width) * size_t(components)));
  if (!s->row) Fail(s, "out of memory");
  while (s->cinfo.output_scanline < height) {
    const JDIMENSION y = s->cinfo.output_scanline;
    JSAMPROW row = s->row;
    if (jpeg_read_scanlines(&s->cinfo, &row, 1) != 1) Fail(s, "data ends early");
    uint8_t* dst = target->ScanLine(int32_t(y));
    for (JDIMENSION x = 0; x < width; ++x, dst += bytes) {
      if (components == 1) {
        dst[0] = dst[1] = dst[2] = row[x];
      } else {  // RGB -> BGR
        dst[0] = row[3 * x + 2];
        dst[1] = row[3 * x + 1];
        dst[2] = row[3 * x];
      }
      if (bytes == 4) dst[3] = 255;
    }
  }
  jpeg_finish_decompress(&s->cinfo);
  s->stage = TJpegReaderState::kDone;
  return true;
}

}  // namespace

// Value-initialised: the libjpeg structures start zeroed.
TJpegReader::TJpegReader(const uint8_t* data, size_t size) : s_(std::make_unique<TJpegReaderState>()) {
  s_->data = data;
  s_->size = size;
  s_->stage = TJpegReaderState::kNew;
}

TJpegReader::~TJpegReader() {
  // Also for a reader never started: its zeroed state holds no memory.
  jpeg_destroy_decompress(&s_->cinfo);
  std::free(s_->row);
}

bool TJpegReader::ReadHeader() {
  if (s_->stage != TJpegReaderState::kNew) return s_->stage != TJpegReaderState::kFailed;
  if (!RunHeader(s_.get())) return false;
  width_ = int32_t(s_->cinfo.image_width);
  height_ = int32_t(s_->cinfo.image_height);
  return true;
}

bool TJpegReader::ReadPixels(TRaster& target, bool grey) {
  if (!ReadHeader()) return false;
  if (s_->stage != TJpegReaderState::kHeader) {
    std::snprintf(s_->err.message, sizeof s_->err.message, "%s", "pixels already read");
    return false;
  }
  return RunPixels(s_.get(), &target, grey);
}

const char* TJpegReader::Message() const {
  return s_->err.message;
}
