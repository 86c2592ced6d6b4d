#include "image/JpegReader.h"

#include <csetjmp>
#include <new>

#include <jpeglib.h>

namespace {

// The library's standard error manager with one change: a fatal error jumps back into the
// reader instead of ending the process. Warnings and messages stay the library's own.
struct ReaderErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf escape;
};

void returnToReader(j_common_ptr info) {
    (*info->err->output_message)(info);  // the library's message, as its own error exit writes it
    std::longjmp(reinterpret_cast<ReaderErrorManager*>(info->err)->escape, 1);
}

// The library's own working memory. A progressive or multi-scan file keeps every coefficient
// of the picture until its last scan (up to 6 bytes a pixel for full-resolution colour), which
// near the size limit would be gigabytes on top of the pixels; past this the library refuses
// (it has no backing store) and the file gives no image. With the pixels (at most 768 MiB) a
// decode stays within 1.3 GiB.
const long maxLibraryMemory = 512L << 20;

// Each scan of a progressive file passes over the whole picture, and a scan header costs the
// file a dozen bytes: without a limit a small damaged file could keep the decoder busy for
// minutes. Encoders write about ten scans; far more than that marks a damaged file.
const int maxScans = 100;

void limitScans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > maxScans) {
        std::longjmp(reinterpret_cast<ReaderErrorManager*>(info->err)->escape, 1);
    }
}

// Everything a decode holds. It lives in the caller of decode(), outside the frame that calls
// setjmp, so its fields keep their values when a fatal error jumps back and can be released.
struct JpegDecode {
    jpeg_decompress_struct info;
    ReaderErrorManager error;
    Image image;
    jpeg_progress_mgr progress;
    JSAMPROW* rows;
};

// Decodes into job.image (rows top first); false on a fatal error or a refused picture.
// Only C frames of the library lie between setjmp and a longjmp here, and no object with a
// destructor lives in this frame.
bool decode(JpegDecode& job, std::FILE* file) {
    if (setjmp(job.error.escape)) return false;
    jpeg_CreateDecompress(&job.info, 62, sizeof job.info);
    job.info.mem->max_memory_to_use = maxLibraryMemory;
    job.progress.progress_monitor = limitScans;
    job.info.progress = &job.progress;
    jpeg_stdio_src(&job.info, file);
    jpeg_read_header(&job.info, TRUE);
    if (job.info.image_width > static_cast<JDIMENSION>(maxImageSide) ||
        job.info.image_height > static_cast<JDIMENSION>(maxImageSide)) return false;
    // Refuse other outputs (CMYK and the like) before the library allocates for the picture.
    jpeg_calc_output_dimensions(&job.info);
    const int components = job.info.output_components;
    if (components != 1 && components != 3) return false;
    jpeg_start_decompress(&job.info);
    Image& image = job.image;
    image.bytesPerPixel = components;
    image.width = static_cast<std::int32_t>(job.info.output_width);
    image.height = static_cast<std::int32_t>(job.info.output_height);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * components;
    image.pixels = allocatePixels(rowBytes * image.height);
    job.rows = new (std::nothrow) JSAMPROW[image.height];
    if (!image.pixels || !job.rows) return false;
    for (std::int32_t i = 0; i < image.height; ++i) job.rows[i] = image.pixels + rowBytes * i;

    while (job.info.output_scanline < job.info.output_height) {
        const JDIMENSION done = job.info.output_scanline;
        const JDIMENSION read = jpeg_read_scanlines(&job.info, job.rows + done,
                                                    job.info.output_height - done);
        if (read == 0) return false;  // a source that cannot deliver more would loop for ever
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

}  // namespace

Image readJpegStream(std::FILE* file) {
    if (!file) return Image();
    JpegDecode job{};  // zeroed: destroying a decompressor that was never created is harmless
    job.info.err = jpeg_std_error(&job.error.standard);
    job.error.standard.error_exit = returnToReader;

    const bool decoded = decode(job, file);
    jpeg_destroy_decompress(&job.info);
    delete[] job.rows;
    Image image = job.image;
    if (!decoded) {
        releasePixels(image);
        return Image();
    }
    flipRows(image);
    return image;
}

Image readJpeg(const char* path) { return readFileWith(path, readJpegStream); }
