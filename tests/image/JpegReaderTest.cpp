#include "image/JpegReader.h"

#include "ImageFixtures.h"
#include "support/HeapBlocks.h"

#include <gtest/gtest.h>

#include <cstdlib>

using fixture::Bytes;
using fixture::HeldImage;

namespace {

struct JpegReader : ::testing::Test {
    HeldImage read(const Bytes& bytes) { return HeldImage(readJpeg(dir.write("t.jpg", bytes).c_str())); }
    fixture::TempDir dir;
};

// 16 x 16, top row first: top-left red, top-right green, bottom-left blue, bottom-right white.
Bytes quadrants() {
    Bytes rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool top = y < 8, left = x < 8;
            if (top && left) rgb.insert(rgb.end(), {255, 0, 0});
            else if (top) rgb.insert(rgb.end(), {0, 255, 0});
            else if (left) rgb.insert(rgb.end(), {0, 0, 255});
            else rgb.insert(rgb.end(), {255, 255, 255});
        }
    }
    return rgb;
}

// Offset of the start-of-frame marker (FF C0) of a baseline file.
std::size_t frameMarker(const Bytes& jpeg) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
    return 0;
}

// Writes a new height and width into the frame header (big-endian, after length and precision).
Bytes withSize(Bytes jpeg, unsigned width, unsigned height) {
    const std::size_t sof = frameMarker(jpeg);
    jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    jpeg[sof + 6] = static_cast<std::uint8_t>(height);
    jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[sof + 8] = static_cast<std::uint8_t>(width);
    return jpeg;
}

void expectNear(const std::uint8_t* pixel, std::initializer_list<int> expected, const char* where) {
    int c = 0;
    for (int value : expected) EXPECT_NEAR(pixel[c++], value, 8) << where << " channel " << c - 1;
}

TEST_F(JpegReader, ColourFileComesBackRedGreenBlueBottomRowFirst) {
    HeldImage image = read(fixture::jpegFile(quadrants(), 16, 16, 3));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(image->bgrOrder, 0);
    // Row 0 of pixels is the picture's bottom row.
    expectNear(fixture::pixelAt(image.image, 2, 2), {0, 0, 255}, "bottom left");
    expectNear(fixture::pixelAt(image.image, 13, 2), {255, 255, 255}, "bottom right");
    expectNear(fixture::pixelAt(image.image, 2, 13), {255, 0, 0}, "top left");
    expectNear(fixture::pixelAt(image.image, 13, 13), {0, 255, 0}, "top right");
}

TEST_F(JpegReader, GreyscaleFileGivesOneBytePerPixel) {
    Bytes grey(8 * 16, 200);
    for (std::size_t i = 8 * 8; i < grey.size(); ++i) grey[i] = 50;  // lower half darker
    HeldImage image = read(fixture::jpegFile(grey, 8, 16, 1));
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 1);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 16);
    EXPECT_NEAR(*fixture::pixelAt(image.image, 3, 0), 50, 4);    // picture's last row
    EXPECT_NEAR(*fixture::pixelAt(image.image, 3, 15), 200, 4);  // picture's top row
}

// A file that ends inside the compressed data gets a synthetic end of image: the picture is
// still delivered, as a browser shows it, and the user hears of it once in the program's own
// words, however often the file is read, while the library's own warning never reaches the
// terminal. Data that cannot be decoded though the file goes on is told as damage; a whole
// file, and the stream form, print nothing.
TEST_F(JpegReader, CutOrDamagedFileIsDeliveredAndToldOnceInTheProgramsWords) {
    const Bytes whole = fixture::jpegFile(quadrants(), 16, 16, 3);
    writers::JpegSettings progression;
    progression.progressive = true;
    const Bytes progressive = writers::jpegFile(quadrants(), 16, 16, 3, progression);
    // Cut right after the header of the last scan (the earlier scans whole).
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 3 < progressive.size(); ++i)
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) lastScan = i;
    const Bytes cutProgressive(progressive.begin(),
                               progressive.begin() + lastScan + 2 + (progressive[lastScan + 2] << 8 | progressive[lastScan + 3]));
    // A restart marker in a file without restarts ends the scan's data early; the rest of the
    // data and the end marker follow, so the file itself is whole.
    Bytes endedEarly = whole;
    endedEarly.insert(endedEarly.end() - 40, {0xFF, 0xD0});
    struct Case {
        const char* what;
        Bytes bytes;
        std::string note;  // the rest of "lumora: the picture <path> ..."; empty: nothing said
    };
    const Case cases[] = {
        {"baseline cut in its scan", Bytes(whole.begin(), whole.end() - 40), "is cut short; the part it holds is shown"},
        {"baseline without its end marker", Bytes(whole.begin(), whole.end() - 2), "is cut short; the part it holds is shown"},
        {"progressive cut in its last scan", cutProgressive, "is cut short; the part it holds is shown"},
        {"scan ended early by a marker", endedEarly,
         "is damaged (Corrupt JPEG data: premature end of data segment); what could be decoded is shown"},
        {"whole", whole, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.write("t" + std::to_string(n++) + ".jpg", c.bytes);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 5; ++i) {  // a scene build reads a pool picture five times
            HeldImage image(readJpeg(path.c_str()));
            ASSERT_NE(image->pixels, nullptr) << c.what << ": " << imageFailure();
            EXPECT_EQ(image->width, 16) << c.what;
            EXPECT_EQ(image->height, 16) << c.what;
            EXPECT_EQ(imageWarning(), c.note) << c.what;
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told, c.note.empty() ? "" : "lumora: the picture " + path + " " + c.note + "\n") << c.what;

        std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(c.bytes.data()), c.bytes.size(), "rb");
        ASSERT_NE(stream, nullptr);
        testing::internal::CaptureStderr();
        HeldImage image(readJpegStream(stream));
        std::fclose(stream);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        ASSERT_NE(image->pixels, nullptr) << c.what;
        EXPECT_EQ(imageWarning(), c.note) << c.what;
    }
    // What a cut file holds is its picture: without its end marker, every pixel is there.
    HeldImage cut(readJpeg(dir.path("t1.jpg").c_str()));
    expectNear(fixture::pixelAt(cut.image, 2, 13), {255, 0, 0}, "top left of the cut file");
    expectNear(fixture::pixelAt(cut.image, 13, 2), {255, 255, 255}, "bottom right of the cut file");
}

// Fatal decoding errors come back as no image instead of ending the process; the test
// executable running on to the next case is part of the check.
TEST_F(JpegReader, FatalErrorsGiveNoImage) {
    const Bytes good = fixture::jpegFile(quadrants(), 16, 16, 3);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty file", {}},
        {"not a JPEG", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}},
        {"start of image only", {0xFF, 0xD8}},
        {"header cut before the frame", Bytes(good.begin(), good.begin() + frameMarker(good))},
        {"width 0", withSize(good, 0, 16)},
    };
    // A second frame header after the scan: fatal in jpeg_finish_decompress, after every
    // scan line has been delivered, so the pixel buffer and row table must be released.
    Bytes secondFrame(good.begin(), good.end() - 2);
    const std::size_t sof = frameMarker(good);
    const std::size_t frameLength = (good[sof + 2] << 8 | good[sof + 3]) + 2;
    secondFrame.insert(secondFrame.end(), good.begin() + sof, good.begin() + sof + frameLength);
    secondFrame.insert(secondFrame.end(), {0xFF, 0xD9});
    cases.push_back({"second frame header", secondFrame});

    for (const Case& c : cases) {
        HeldImage image = read(c.bytes);
        EXPECT_EQ(image->pixels, nullptr) << c.what;
    }
    EXPECT_EQ(readJpeg(dir.path("missing.jpg").c_str()).pixels, nullptr);
}

TEST_F(JpegReader, OversizedHeaderIsRefusedBeforeDecompression) {
    const Bytes good = fixture::jpegFile(Bytes(8 * 8, 128), 8, 8, 1);
    EXPECT_EQ(read(withSize(good, maxImageSide + 1, 8))->pixels, nullptr);
    EXPECT_EQ(read(withSize(good, 8, maxImageSide + 1))->pixels, nullptr);
    EXPECT_EQ(read(withSize(good, 60000, 60000))->pixels, nullptr);
    // At the limit the picture is decoded (the missing data is the library's warning case).
    HeldImage atLimit = read(withSize(good, maxImageSide, 8));
    ASSERT_NE(atLimit->pixels, nullptr);
    EXPECT_EQ(atLimit->width, maxImageSide);
}

// A valid progressive file of the largest side whose coefficients would need more working
// memory than the decoder may take is refused with that reason, before any pixel buffer: its
// header is what counts, so a small file that says 16384 x 16384 stands for it.
TEST_F(JpegReader, ProgressiveFileBeyondTheWorkingMemoryNamesTheReason) {
    writers::JpegSettings progression;
    progression.progressive = true;
    Bytes progressive = writers::jpegFile(quadrants(), 16, 16, 3, progression);  // 4:2:0
    std::size_t sof = 0;
    for (std::size_t i = 0; i + 1 < progressive.size() && !sof; ++i)
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xC2) sof = i;
    ASSERT_NE(sof, 0u);
    for (int at : {5, 7}) progressive[sof + at] = 0x40, progressive[sof + at + 1] = 0x00;  // 16384
    resetHeapBlocksPeak();
    const std::size_t before = heapBlockBytesHeld();
    HeldImage image = read(progressive);
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_STREQ(imageFailure(), "progressive JPEG too large to decode: its 16384 x 16384 pixels need 768 MiB of the "
                                 "decoder's working memory, more than the 512 MiB it may take");
    EXPECT_EQ(heapBlockBytesPeak(), before);
    // Decoded reduced, the file is refused the same: the coefficients are kept at full size.
    HeldImage reduced(readJpeg(dir.path("t.jpg").c_str(), 2048));
    EXPECT_EQ(reduced->pixels, nullptr);
    EXPECT_EQ(std::string(imageFailure()).rfind("progressive JPEG too large to decode", 0), 0u) << imageFailure();
}

TEST(JpegReaderStream, ReadsFromMemory) {
    Bytes bytes = fixture::jpegFile(Bytes(8 * 8, 90), 8, 8, 1);
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(stream, nullptr);
    HeldImage image(readJpegStream(stream));
    std::fclose(stream);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_NEAR(*fixture::pixelAt(image.image, 4, 4), 90, 3);
}

}  // namespace
