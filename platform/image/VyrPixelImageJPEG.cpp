// JPEG data through libjpeg. libjpeg ends a failed decompression with a
// jump from its error handler; the decoding below runs in a frame that
// holds no object with a destructor, and everything it allocates sits in
// a plain record that the caller frees after the jump.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "../core/VyrCheck.h"
#include "VyrPixelImage.h"

namespace {

// A baseline block takes at least two bits per component; progressive runs
// go further, so the rule is generous.
constexpr std::uint64_t kJPEGPixelsPerByte = 4096;
// A progressive file of thousands of scans decodes the whole image for each.
constexpr int kMaxScans = 1000;

struct JPEGError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Everything the decoding allocates or learns, owned by the caller.
struct JPEGJob {
  const unsigned char* pBytes;
  std::size_t byteCount;
  std::uint64_t maxPixels;
  unsigned char* pPixels;  // malloc'd, width * height * components
  std::uint32_t width;
  std::uint32_t height;
  int components;
  const char* pFailure;  // the check text of a refusal, or null
  std::uint64_t* pWorkLeft;  // the caller's decode work, or null
  int scansCharged;
};

// The progress monitor, with the job whose work it charges.
struct JPEGProgress {
  jpeg_progress_mgr manager;
  JPEGJob* pJob;
};

[[noreturn]] void JumpOut(j_common_ptr iopInfo) {
  std::longjmp(reinterpret_cast<JPEGError*>(iopInfo->err)->jump, 1);
}

// Warnings mean damaged data (a short file is padded by the library): the
// image is refused rather than shown half grey.
void RefuseOnWarning(j_common_ptr iopInfo, int iLevel) {
  if (iLevel < 0) JumpOut(iopInfo);
}

// Each scan decodes the whole image again: its pixels are charged as the
// scan begins, and a file of too many scans is refused.
void LimitScans(j_common_ptr iopInfo) {
  if (!iopInfo->is_decompressor) return;
  auto* pInfo = reinterpret_cast<j_decompress_ptr>(iopInfo);
  if (pInfo->input_scan_number > kMaxScans) JumpOut(iopInfo);
  JPEGJob& job = *reinterpret_cast<JPEGProgress*>(pInfo->progress)->pJob;
  if (!pInfo->progressive_mode || pInfo->input_scan_number <= job.scansCharged) return;
  job.scansCharged = pInfo->input_scan_number;
  if (!VyrTakePixelWork(job.pWorkLeft, std::uint64_t{pInfo->image_width} * pInfo->image_height)) {
    job.pFailure = "";  // reported already
    JumpOut(iopInfo);
  }
}

// Only plain records live in this frame, so the jump skips no destructor.
// Answers true with ioJob's pixels filled in.
bool Decode(JPEGJob& ioJob) {
  jpeg_decompress_struct info;
  JPEGError error;
  JPEGProgress progress;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpOut;
  error.manager.emit_message = RefuseOnWarning;
  error.manager.output_message = [](j_common_ptr) {};
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (!ioJob.pFailure) ioJob.pFailure = "JPEG data decodes without errors";
    return false;
  }
  jpeg_create_decompress(&info);
  progress.manager.progress_monitor = LimitScans;
  progress.pJob = &ioJob;
  info.progress = &progress.manager;
  jpeg_mem_src(&info, ioJob.pBytes, static_cast<unsigned long>(ioJob.byteCount));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  if (!VyrPixelImageSizeAllowed(info.image_width, info.image_height, ioJob.maxPixels, ioJob.byteCount,
                                kJPEGPixelsPerByte) ||
      !VyrTakePixelWork(ioJob.pWorkLeft, std::uint64_t{info.image_width} * info.image_height)) {
    ioJob.pFailure = "";  // reported already
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  ioJob.width = info.output_width;
  ioJob.height = info.output_height;
  ioJob.components = info.output_components;
  const std::size_t stride = std::size_t{ioJob.width} * ioJob.components;
  ioJob.pPixels = static_cast<unsigned char*>(std::malloc(stride * ioJob.height));
  if (!ioJob.pPixels) {
    ioJob.pFailure = "memory for the JPEG pixels";
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = ioJob.pPixels + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

VyrPixelImage* ReadMemoryJPEGPixelImage(const unsigned char* ipBytes, std::size_t iByteCount, int,
                                        std::uint64_t iMaxPixels, std::uint64_t* iopWorkLeft) {
  if (!VYR_CHECK(ipBytes && iByteCount > 0)) return nullptr;
  JPEGJob job{ipBytes, iByteCount, iMaxPixels, nullptr, 0, 0, 0, nullptr, iopWorkLeft, 0};
  const bool decoded = Decode(job);
  VyrPixelImage* pImage = nullptr;
  if (decoded && VYR_CHECK(job.components == 1 || job.components == 3)) {
    pImage = VyrPixelImage::Create(job.width, job.height,
                                   job.components == 1 ? VyrPixelImage::kFormatGray : VyrPixelImage::kFormatRGB,
                                   iMaxPixels);
    if (pImage) std::copy(job.pPixels, job.pPixels + pImage->GetByteCount(), pImage->GetPixels());
  } else if (!decoded && job.pFailure && *job.pFailure) {
    VYR_REPORT(job.pFailure);
  }
  std::free(job.pPixels);
  return pImage;
}
