#include "writers/PictureWriters.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace writers {

// The casts keep the low 16 bits and drop the rest: 0x1234 becomes 34 12, and a negative size cast
// to unsigned keeps its two's complement form.
void putLittle16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLittle32(Bytes& out, std::uint32_t value) {
    putLittle16(out, value & 0xFFFF);
    putLittle16(out, value >> 16);
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector may have a null data pointer, so fwrite is skipped and an empty file still
    // counts as written.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result matters
    // too, since buffered bytes may fail to reach the disk until then.
    return std::fclose(file) == 0 && written;
}

Bytes bmpFile(const BmpFields& fields) {
    const bool core = fields.headerSize == 12;
    const std::size_t entryBytes = core ? 3 : 4;
    const std::size_t trailingMasks = fields.headerSize == 40 ? fields.masks.size() * 4 : 0;
    const std::uint32_t rowsAt = static_cast<std::uint32_t>(14 + fields.headerSize + trailingMasks +
                                                            fields.palette.size() / 4 * entryBytes + fields.gap);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    putLittle32(out, rowsAt + static_cast<std::uint32_t>(fields.rows.size()));
    putLittle32(out, 0);
    putLittle32(out, fields.dataOffset >= 0 ? static_cast<std::uint32_t>(fields.dataOffset) : rowsAt);
    putLittle32(out, fields.headerSize);
    if (core) {
        putLittle16(out, static_cast<unsigned>(fields.width));
        putLittle16(out, static_cast<unsigned>(fields.height));
        putLittle16(out, 1);
        putLittle16(out, fields.bitCount);
    } else if (fields.headerSize == 16) {  // OS/2 2.x cut after its bit count
        putLittle32(out, static_cast<std::uint32_t>(fields.width));
        putLittle32(out, static_cast<std::uint32_t>(fields.height));
        putLittle16(out, 1);
        putLittle16(out, fields.bitCount);
    } else {
        putLittle32(out, static_cast<std::uint32_t>(fields.width));
        putLittle32(out, static_cast<std::uint32_t>(fields.height));
        putLittle16(out, 1);
        putLittle16(out, fields.bitCount);
        putLittle32(out, fields.compression);
        putLittle32(out, static_cast<std::uint32_t>(fields.rows.size()));
        putLittle32(out, 2835);
        putLittle32(out, 2835);
        putLittle32(out, fields.colorsUsed);
        putLittle32(out, 0);
        // Versions 2 to 5: the masks, then (from version 4) the colour space.
        const std::size_t extended = out.size();
        for (std::uint32_t mask : fields.masks) putLittle32(out, mask);
        if (fields.headerSize > 40) {
            out.resize(extended + fields.headerSize - 40, 0);
            if (fields.headerSize >= 108) {
                for (int i = 0; i < 4; ++i) out[extended + 16 + i] = static_cast<std::uint8_t>(fields.colourSpace >> (8 * i));
            }
        }
    }
    for (std::size_t i = 0; i + 4 <= fields.palette.size(); i += 4)
        out.insert(out.end(), fields.palette.begin() + i, fields.palette.begin() + i + entryBytes);
    out.insert(out.end(), fields.gap, 0xEE);
    out.insert(out.end(), fields.rows.begin(), fields.rows.end());
    return out;
}

Bytes tgaFile(const TgaFields& fields) {
    // These twelve bytes and the six below form the 18-byte header. The id length has one byte, so
    // an id must not exceed 255 bytes.
    Bytes out = {static_cast<std::uint8_t>(fields.id.size()), 0, static_cast<std::uint8_t>(fields.imageType), 0, 0, 0, 0, 0,
                 0, 0, 0, 0};
    putLittle16(out, static_cast<unsigned>(fields.width));
    putLittle16(out, static_cast<unsigned>(fields.height));
    out.push_back(static_cast<std::uint8_t>(fields.depth));
    out.push_back(static_cast<std::uint8_t>(fields.descriptor));
    out.insert(out.end(), fields.id.begin(), fields.id.end());
    out.insert(out.end(), fields.data.begin(), fields.data.end());
    return out;
}

// Greedy packing: a run of equal pixels becomes a count and one pixel, anything else a count and
// the pixels themselves. A A A B C C gives 82 A, 00 B, 81 C.
Bytes tgaRunLengthPackets(const std::vector<Bytes>& pixels) {
    Bytes out;
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t same = 1;
        while (i + same < pixels.size() && same < 128 && pixels[i + same] == pixels[i]) ++same;
        if (same > 1) {
            // The low seven bits hold the count minus one, which is why runs stop at 128; the top
            // bit marks a run.
            out.push_back(static_cast<std::uint8_t>(0x80 | (same - 1)));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
            i += same;
            continue;
        }
        std::size_t raw = 1;
        // Stops before a pixel that equals its successor, leaving that pair to start a run packet
        // on the next pass.
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && pixels[i + raw + 1] == pixels[i + raw]))
            ++raw;
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k) out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += raw;
    }
    return out;
}

namespace {

// libjpeg's errors end in a jump back to jpegFile instead of exit().
struct JpegErrorTrap {
    // Must stay the first member: onJpegError casts libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->jump, 1);
}

// The script's scans as libjpeg takes them.
std::vector<jpeg_scan_info> scanScript(const std::vector<JpegScan>& scans) {
    std::vector<jpeg_scan_info> script;
    for (const JpegScan& scan : scans) {
        jpeg_scan_info info{};
        info.comps_in_scan = static_cast<int>(scan.components.size());
        // component_index has MAX_COMPS_IN_SCAN slots, so copying stops there, while comps_in_scan
        // still carries the full count to libjpeg.
        for (std::size_t c = 0; c < scan.components.size() && c < MAX_COMPS_IN_SCAN; ++c)
            info.component_index[c] = scan.components[c];
        info.Ss = scan.spectralStart;
        info.Se = scan.spectralEnd;
        info.Ah = scan.approximationHigh;
        info.Al = scan.approximationLow;
        script.push_back(info);
    }
    return script;
}

// Compresses into the memory buffer `buffer` (the caller frees it); false when libjpeg fails.
// The buffer lives with the caller, so a failure's jump back here leaves it intact.
bool compress(const Bytes& pixels, int width, int height, int components, const JpegSettings& settings,
              const std::vector<jpeg_scan_info>& script, unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct info;
    JpegErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onJpegError;
    // Set before jpeg_create_compress, since any libjpeg call from there on may jump here. A jump
    // skips destructors, so the vectors belong to the caller.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Needs in_color_space, and resets the other parameters, so every setting has to come after
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    if (components == 4 && settings.ycck) jpeg_set_colorspace(&info, JCS_YCCK);
    // Follows the colour space call, which sets this flag itself.
    if (components == 4) info.write_Adobe_marker = settings.adobeMarker ? TRUE : FALSE;
    if (settings.sampling > 0) {
        // Changes the first component and leaves the others alone: for RGB input, stored as YCbCr,
        // 1 keeps full colour resolution and 2 halves it both ways.
        info.comp_info[0].h_samp_factor = settings.sampling;
        info.comp_info[0].v_samp_factor = settings.sampling;
    }
    info.optimize_coding = settings.optimize ? TRUE : FALSE;
    info.restart_in_rows = settings.restartRows;
    if (settings.progressive) jpeg_simple_progression(&info);
    // Comes after jpeg_simple_progression, which installs its own scans, so an explicit script
    // wins. libjpeg keeps the pointer, so the script must outlive the compression.
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    // Rows are packed without padding: at width 3 with 3 components, row 2 starts at byte 18.
    // pixels must hold height such rows, as no size is checked here.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[info.next_scanline * rowBytes]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

Bytes jpegFile(const Bytes& pixels, int width, int height, int components, const JpegSettings& settings) {
    const std::vector<jpeg_scan_info> script = scanScript(settings.scans);
    // A null buffer and zero size make jpeg_mem_dest allocate its own memory with malloc, hence
    // free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes out;
    if (compress(pixels, width, height, components, settings, script, &buffer, &size)) out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

namespace {

// Appends `value` as 2 or 4 bytes in the byte order asked for.
void putTiff16(Bytes& out, bool bigEndian, unsigned value) {
    if (!bigEndian) return putLittle16(out, value);
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The halves swap along with the bytes: 0x11223344 becomes 11 22 33 44 in big-endian order and 44
// 33 22 11 otherwise.
void putTiff32(Bytes& out, bool bigEndian, std::uint32_t value) {
    putTiff16(out, bigEndian, bigEndian ? value >> 16 : value & 0xFFFF);
    putTiff16(out, bigEndian, bigEndian ? value & 0xFFFF : value >> 16);
}

}  // namespace

// A 16-bit value sits at the start of the four-byte value field in either order, so 6 gives 00 06
// 00 00 or 06 00 00 00. Writing it as 32 bits would misplace it in big-endian data.
Bytes tiffShort(bool bigEndian, unsigned value) {
    Bytes out;
    putTiff16(out, bigEndian, value);
    putTiff16(out, bigEndian, 0);
    return out;
}

Bytes exifBlock(bool bigEndian, const std::vector<TiffEntry>& entries, std::uint32_t directory) {
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    // TIFF offsets count from here, after the six Exif bytes.
    const std::size_t tiffStart = out.size();
    out.insert(out.end(), 2, bigEndian ? 'M' : 'I');
    putTiff16(out, bigEndian, 42);
    putTiff32(out, bigEndian, directory);
    // The TIFF header takes 8 bytes, so directory 8 needs no padding and 12 adds four zeros. A
    // smaller value changes the stored offset, but the entries still start at 8.
    if (out.size() < tiffStart + directory) out.resize(tiffStart + directory, 0);
    putTiff16(out, bigEndian, static_cast<unsigned>(entries.size()));
    for (const TiffEntry& entry : entries) {
        putTiff16(out, bigEndian, entry.tag);
        putTiff16(out, bigEndian, entry.type);
        putTiff32(out, bigEndian, entry.count);
        Bytes value = entry.value;
        // Pads or cuts to the four bytes an entry has. The bytes are copied as they are, so the
        // caller must have put them in the right order, as tiffShort does.
        value.resize(4, 0);
        out.insert(out.end(), value.begin(), value.end());
    }
    putTiff32(out, bigEndian, 0);  // no next directory
    return out;
}

Bytes withApp1(const Bytes& jpeg, const Bytes& block) {
    // The first two bytes are the start-of-image marker, which must stay in front. jpeg needs at
    // least those two, so an empty result from jpegFile must not be passed in.
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    // The segment length counts its own two bytes but not the marker: a 40-byte block gives 42,
    // stored as 00 2A. With 16 bits to hold it, a block may have at most 65533 bytes.
    const std::size_t length = block.size() + 2;
    for (const std::size_t byte : {std::size_t{0xFF}, std::size_t{0xE1}, length >> 8, length & 0xFF})
        out.push_back(static_cast<std::uint8_t>(byte));
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace writers
