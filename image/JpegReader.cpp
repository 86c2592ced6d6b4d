#include "image/JpegReader.h"

#include "image/ExifOrientation.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The library's standard error manager with three changes: a fatal error jumps back into the
// reader instead of ending the process, its message kept as the reason the picture was not
// read (the caller prints it once, with the file's name); warnings are kept, never printed,
// so that the reader can say in the program's own words that a picture it delivers is cut
// short or damaged; and nothing the library would print reaches the terminal.
struct ReaderErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf escape;
    char reason[JMSG_LENGTH_MAX + 160];
    bool cutShort;                       // the data ended before the end-of-image marker
    char damage[JMSG_LENGTH_MAX];        // the first warning of damaged data, "" for none
};

// The decoder's working memory for the whole picture's coefficients, which progressive and
// multi-scan files keep until their last scan: 64 coefficients of 2 bytes a block, every
// component's blocks rounded up to whole sampling units, in MiB rounded up.
long coefficientMiB(const jpeg_decompress_struct& info) {
    double bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const double across = (component.width_in_blocks + component.h_samp_factor - 1) / component.h_samp_factor;
        const double down = (component.height_in_blocks + component.v_samp_factor - 1) / component.v_samp_factor;
        bytes += across * component.h_samp_factor * down * component.v_samp_factor * sizeof(JBLOCK);
    }
    return static_cast<long>((bytes + (1 << 20) - 1) / (1 << 20));
}

void returnToReader(j_common_ptr info) {
    auto* manager = reinterpret_cast<ReaderErrorManager*>(info->err);
    if (info->err->msg_code == JERR_BAD_PRECISION) {
        std::snprintf(manager->reason, sizeof manager->reason, "%d-bit JPEG", info->err->msg_parm.i[0]);
    } else if (info->err->msg_code == JERR_NO_BACKING_STORE && info->is_decompressor) {
        // The library found its working memory would pass the reader's bound and, having
        // nowhere else to keep it, gave up: say so rather than pass on its words.
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        std::snprintf(manager->reason, sizeof manager->reason,
                      "%s JPEG too large to decode: its %u x %u pixels need %ld MiB of the decoder's working "
                      "memory, more than the %ld MiB it may take",
                      decompress->progressive_mode ? "progressive" : "multi-scan", decompress->image_width,
                      decompress->image_height, coefficientMiB(*decompress), info->mem->max_memory_to_use >> 20);
    } else {
        char message[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, message);
        std::snprintf(manager->reason, sizeof manager->reason, "damaged JPEG (%s)", message);
    }
    std::longjmp(manager->escape, 1);
}

// Keeps warnings (level -1) instead of printing them; trace messages (0 and up) are dropped.
// Only the warnings that cost pixels count: data that ends early, and entropy-coded data
// that cannot be decoded. The rest (an unknown JFIF revision, stray bytes between markers, a
// bad ICC marker) leave the picture as it should be.
void keepWarning(j_common_ptr info, int level) {
    if (level >= 0) return;
    auto* manager = reinterpret_cast<ReaderErrorManager*>(info->err);
    ++info->err->num_warnings;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        manager->cutShort = true;
    } else if (manager->damage[0] == 0 && (code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
                                           code == JWRN_ARITH_BAD_CODE || code == JWRN_MUST_RESYNC ||
                                           code == JWRN_BOGUS_PROGRESSION)) {
        (*info->err->format_message)(info, manager->damage);
    }
}

// Nothing of the library's reaches the terminal.
void printNothing(j_common_ptr) {}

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
        std::snprintf(reinterpret_cast<ReaderErrorManager*>(info->err)->reason, sizeof(ReaderErrorManager::reason),
                      "JPEG of more than %d scans", maxScans);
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
    std::int32_t maxSide;  // 0: full size
    int orientation;       // from the EXIF block, 1 when there is none
};

// The largest of libjpeg's reductions (1/8, 1/4, 1/2) that keeps each side at least as long as
// the picture will be used at: maxSide, or the side itself when it is shorter. None for 0.
unsigned reductionFor(JDIMENSION width, JDIMENSION height, std::int32_t maxSide) {
    if (maxSide <= 0) return 1;
    const auto keeps = [maxSide](JDIMENSION side, unsigned denominator) {
        const JDIMENSION needed = side < static_cast<JDIMENSION>(maxSide) ? side : static_cast<JDIMENSION>(maxSide);
        return (side + denominator - 1) / denominator >= needed;
    };
    for (unsigned denominator = 8; denominator > 1; denominator /= 2)
        if (keeps(width, denominator) && keeps(height, denominator)) return denominator;
    return 1;
}

// One row of CMYK pixels to red-green-blue: each colour is what its ink and the black leave of
// white. Adobe's files store every ink inverted (255: none), plain ones as they are (0: none).
void inksToRgb(const JSAMPLE* in, std::uint8_t* out, std::int32_t width, bool inverted) {
    for (std::int32_t i = 0; i < width; ++i, in += 4, out += 3) {
        const unsigned black = inverted ? in[3] : 255u - in[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned left = inverted ? in[c] : 255u - in[c];
            out[c] = static_cast<std::uint8_t>((left * black + 127) / 255);
        }
    }
}

// The EXIF orientation among the saved APP1 markers (1 without one).
int savedOrientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1) continue;
        const int orientation = exifOrientation(marker->data, marker->data_length);
        if (orientation != 1) return orientation;
    }
    return 1;
}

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
    jpeg_save_markers(&job.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&job.info, TRUE);
    if (job.info.image_width > static_cast<JDIMENSION>(maxImageSide) ||
        job.info.image_height > static_cast<JDIMENSION>(maxImageSide)) {
        std::snprintf(job.error.reason, sizeof job.error.reason, "JPEG larger than %d pixels on a side", maxImageSide);
        return false;
    }
    job.orientation = savedOrientation(job.info);
    // Print files: the library turns YCCK into CMYK, the reader CMYK into red-green-blue.
    const J_COLOR_SPACE stored = job.info.jpeg_color_space;
    if (stored == JCS_CMYK || stored == JCS_YCCK) job.info.out_color_space = JCS_CMYK;
    job.info.scale_num = 1;
    job.info.scale_denom = reductionFor(job.info.image_width, job.info.image_height, job.maxSide);
    // Refuse other outputs before the library allocates for the picture.
    jpeg_calc_output_dimensions(&job.info);
    const int components = job.info.output_components;
    if (components != 1 && components != 3 && components != 4) {
        std::snprintf(job.error.reason, sizeof job.error.reason, "JPEG of %d colour components", components);
        return false;
    }
    jpeg_start_decompress(&job.info);
    Image& image = job.image;
    // CMYK comes out as red-green-blue, a row at a time through one row of the library's own.
    const bool cmyk = components == 4;
    image.bytesPerPixel = cmyk ? 3 : components;
    image.width = static_cast<std::int32_t>(job.info.output_width);
    image.height = static_cast<std::int32_t>(job.info.output_height);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.bytesPerPixel;
    image.pixels = allocatePixels(rowBytes * image.height);
    job.rows = new (std::nothrow) JSAMPROW[image.height];
    if (!image.pixels || !job.rows) return false;
    for (std::int32_t i = 0; i < image.height; ++i) job.rows[i] = image.pixels + rowBytes * i;
    JSAMPARRAY inkRow = nullptr;
    if (cmyk) {
        inkRow = (*job.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&job.info), JPOOL_IMAGE,
                                               job.info.output_width * 4, 1);
    }

    while (job.info.output_scanline < job.info.output_height) {
        const JDIMENSION done = job.info.output_scanline;
        const JDIMENSION read = cmyk ? jpeg_read_scanlines(&job.info, inkRow, 1)
                                     : jpeg_read_scanlines(&job.info, job.rows + done, job.info.output_height - done);
        if (read == 0) {  // a source that cannot deliver more would loop for ever
            std::snprintf(job.error.reason, sizeof job.error.reason, "JPEG whose data cannot be read");
            return false;
        }
        // Adobe's APP14 marker says the inks are stored inverted.
        if (cmyk) inksToRgb(inkRow[0], job.rows[done], image.width, job.info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

}  // namespace

Image readJpegStream(std::FILE* file, std::int32_t maxSide) {
    if (!file) return refuseImage("no file");
    noteImageWarning(nullptr);
    JpegDecode job{};  // zeroed: destroying a decompressor that was never created is harmless
    job.info.err = jpeg_std_error(&job.error.standard);
    job.error.standard.error_exit = returnToReader;
    job.error.standard.emit_message = keepWarning;
    job.error.standard.output_message = printNothing;
    job.maxSide = maxSide;
    job.orientation = 1;

    const bool decoded = decode(job, file);
    jpeg_destroy_decompress(&job.info);
    delete[] job.rows;
    Image image = job.image;
    if (!decoded) {
        releasePixels(image);
        return refuseImage(job.error.reason[0] ? job.error.reason : "no memory for the picture");
    }
    if (!applyOrientation(image, job.orientation)) {
        releasePixels(image);
        return refuseImage("no memory for the picture");
    }
    flipRows(image);
    // The picture is kept, as a browser keeps it; the path form tells the user once.
    if (job.error.cutShort) {
        noteImageWarning("is cut short; the part it holds is shown");
    } else if (job.error.damage[0]) {
        std::snprintf(job.error.reason, sizeof job.error.reason, "is damaged (%s); what could be decoded is shown",
                      job.error.damage);
        noteImageWarning(job.error.reason);
    }
    return image;
}

Image readJpeg(const char* path, std::int32_t maxSide) {
    return readFileWith(path, readJpegStream, maxSide);
}
