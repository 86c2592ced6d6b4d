// The JPEGs everyday tools write beyond plain colour and grey: CMYK and YCCK print files (with
// and without Adobe's marker), photos whose EXIF orientation tag says how the camera was held,
// large photos decoded reduced to the size they are shown at, and the reason given for a file
// that is refused. Files from libjpeg's compressor, ImageMagick and Pillow at test time.
#include "image/ExifOrientation.h"
#include "image/JpegReader.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using fixture::Bytes;
using fixture::HeldImage;
using fixture::Picture;

namespace {

struct JpegKinds : ::testing::Test {
    HeldImage read(const Bytes& bytes, int maxSide = 0) {
        return HeldImage(readJpeg(dir.write("t.jpg", bytes).c_str(), maxSide));
    }
    fixture::TempDir dir;
};

bool havePillow() { return std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0; }

// Runs a Python program with Pillow in `dir`; false when it fails.
bool runPython(const fixture::TempDir& dir, const std::string& program) {
    const std::string script = dir.write("run.py", Bytes(program.begin(), program.end()));
    return std::system(("cd '" + dir.path("") + "' && /usr/bin/python3 '" + script + "'").c_str()) == 0;
}

// A binary PPM (P6, maxval 255) file: width x height red-green-blue pixels, top row first.
Bytes ppmFile(const Bytes& rgb, int width, int height) {
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes out(header.begin(), header.end());
    out.insert(out.end(), rgb.begin(), rgb.end());
    return out;
}

// The pixels of a binary PPM as Pillow writes it (no comments), top row first; empty on failure.
Bytes readPpm(const std::string& path, int& width, int& height) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    int maxValue = 0;
    Bytes rgb;
    if (std::fscanf(file, "P6 %d %d %d", &width, &height, &maxValue) == 3 && maxValue == 255 && std::fgetc(file) != EOF) {
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        if (std::fread(rgb.data(), 1, rgb.size(), file) != rgb.size()) rgb.clear();
    }
    std::fclose(file);
    return rgb;
}

// The image's rows top first (the reader gives them bottom first), 3 bytes a pixel.
Bytes topFirst(const Image& image) {
    Bytes rgb;
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = fixture::pixelAt(image, 0, y);
        rgb.insert(rgb.end(), row, row + static_cast<std::size_t>(image.width) * image.bytesPerPixel);
    }
    return rgb;
}

// The largest difference of any byte between two equal-sized buffers (256 for other sizes).
int largestDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

// 24 x 16, top row first: six blocks of 8 x 8 in six colours, so a turn or mirror shows and
// JPEG keeps every block's colour nearly exact.
Bytes blocks(int width = 24, int height = 16) {
    const std::uint8_t colours[6][3] = {{220, 30, 30}, {30, 200, 40}, {40, 50, 210}, {230, 220, 40}, {30, 200, 210}, {120, 60, 20}};
    Bytes rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* c = colours[(y / 8 * 3 + x / 8) % 6];
            rgb.insert(rgb.end(), c, c + 3);
        }
    return rgb;
}

// CMYK and YCCK files read as their colours: ImageMagick's CMYK file (Adobe, inverted) against
// its source, and libjpeg's own CMYK and YCCK files of one set of inks against each other and
// against the colours those inks make.
TEST_F(JpegKinds, CmykAndYcckShowTheirColours) {
    // Inks as Adobe stores them, inverted: 255 is no ink. Cyan alone, magenta alone, half
    // black, no ink at all: cyan, magenta, grey, white; in quadrants of 16 x 16, looked at in
    // their middles (YCCK keeps its colour at half resolution).
    const std::uint8_t inks[4][4] = {{0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 255, 128}, {255, 255, 255, 255}};
    const int colours[4][3] = {{0, 255, 255}, {255, 0, 255}, {128, 128, 128}, {255, 255, 255}};
    Bytes cmyk;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) cmyk.insert(cmyk.end(), inks[(y / 16) * 2 + x / 16], inks[(y / 16) * 2 + x / 16] + 4);
    const auto expectColours = [&](const Image& image) {
        ASSERT_NE(image.pixels, nullptr) << imageFailure();
        EXPECT_EQ(image.bytesPerPixel, 3);
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // Quadrant 0 is the top left; the image's rows run bottom first.
            const std::uint8_t* p = fixture::pixelAt(image, quadrant % 2 * 16 + 8, 31 - (quadrant / 2 * 16 + 8));
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], colours[quadrant][c], 6) << "quadrant " << quadrant << " channel " << c;
        }
    };
    writers::JpegSettings settings;
    settings.quality = 100;
    for (bool ycck : {false, true}) {
        SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
        settings.ycck = ycck;
        HeldImage image = read(writers::jpegFile(cmyk, 32, 32, 4, settings));
        expectColours(image.image);
    }
    // Without Adobe's marker the inks are stored as they are (0: no ink).
    Bytes plain = cmyk;
    for (std::uint8_t& v : plain) v = static_cast<std::uint8_t>(255 - v);
    settings.ycck = false;
    settings.adobeMarker = false;
    HeldImage image = read(writers::jpegFile(plain, 32, 32, 4, settings));
    expectColours(image.image);

    if (!fixture::haveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    dir.write("in.ppm", ppmFile(blocks(), 24, 16));
    ASSERT_TRUE(fixture::convert(dir, "in.ppm", "-colorspace CMYK -quality 100", "cmyk.jpg"));
    HeldImage converted(readJpeg(dir.path("cmyk.jpg").c_str()));
    ASSERT_NE(converted->pixels, nullptr) << imageFailure();
    EXPECT_LE(largestDifference(topFirst(converted.image), blocks()), 8);
}

// Pillow writes the picture with each of the eight orientation tags; each reads as Pillow's
// own upright picture (ImageOps.exif_transpose), sides swapped for 5 to 8.
TEST_F(JpegKinds, ExifOrientationTurnsThePictureUpright) {
    if (!havePillow()) GTEST_SKIP() << "Pillow is not installed";
    dir.write("in.ppm", ppmFile(blocks(), 24, 16));
    ASSERT_TRUE(runPython(dir, R"(
from PIL import Image, ImageOps
source = Image.open("in.ppm")
for orientation in range(1, 9):
    exif = Image.Exif()
    exif[0x0112] = orientation
    source.save("o%d.jpg" % orientation, quality=95, subsampling=0, exif=exif.tobytes())
    ImageOps.exif_transpose(Image.open("o%d.jpg" % orientation)).convert("RGB").save("o%d.ppm" % orientation)
)"));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        int width = 0, height = 0;
        const Bytes upright = readPpm(dir.path("o" + std::to_string(orientation) + ".ppm"), width, height);
        ASSERT_FALSE(upright.empty());
        HeldImage image(readJpeg(dir.path("o" + std::to_string(orientation) + ".jpg").c_str()));
        ASSERT_NE(image->pixels, nullptr) << imageFailure();
        EXPECT_EQ(image->width, orientation >= 5 ? 16 : 24);
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        EXPECT_LE(largestDifference(topFirst(image.image), upright), 3);
    }
}

// Photo tools put more than one APP1 marker in a file: beside the EXIF block an XMP packet
// (and, when that is long, its extension), in either order. The orientation is found in its
// EXIF block wherever that comes, and an EXIF block saying 1 leaves the picture as stored.
TEST_F(JpegKinds, ExifOrientationIsFoundAmongOtherApp1Markers) {
    const std::string packet = "http://ns.adobe.com/xap/1.0/" + std::string(1, '\0') +
                               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                               "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                               "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='1'/></rdf:RDF></x:xmpmeta>"
                               "<?xpacket end='w'?>";
    const Bytes xmp(packet.begin(), packet.end());
    const std::string extensionText = "http://ns.adobe.com/xmp/extension/" + std::string(1, '\0') + std::string(40, 'x');
    const Bytes extension(extensionText.begin(), extensionText.end());
    const auto exif = [](unsigned orientation) {
        return writers::exifBlock(true, {{0x010F, 2, 4, {'S', 'o', 'n', 0}}, {0x0112, 3, 1, writers::tiffShort(true, orientation)}});
    };
    const Bytes plain = fixture::jpegFile(blocks(), 24, 16, 3, 95);
    // blocks() turned a quarter clockwise (what orientation 6 asks for), top row first: the
    // upright pixel (x, y) is the stored pixel (y, 15 - x).
    const Bytes stored = blocks();
    Bytes turned;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) turned.insert(turned.end(), &stored[((15 - x) * 24 + y) * 3], &stored[((15 - x) * 24 + y) * 3] + 3);
    // withApp1 puts its block first: the last one added comes first in the file.
    struct Case {
        const char* what;
        Bytes file;
        bool turns;
    };
    const Case cases[] = {
        {"XMP, then EXIF", writers::withApp1(writers::withApp1(plain, exif(6)), xmp), true},
        {"EXIF, then XMP", writers::withApp1(writers::withApp1(plain, xmp), exif(6)), true},
        {"XMP, its extension, then EXIF", writers::withApp1(writers::withApp1(writers::withApp1(plain, exif(6)), extension), xmp), true},
        {"XMP, then EXIF saying 1", writers::withApp1(writers::withApp1(plain, exif(1)), xmp), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldImage image = read(c.file);
        ASSERT_NE(image->pixels, nullptr) << imageFailure();
        EXPECT_EQ(image->width, c.turns ? 16 : 24);
        EXPECT_EQ(image->height, c.turns ? 24 : 16);
        EXPECT_LE(largestDifference(topFirst(image.image), c.turns ? turned : stored), 8);
    }
}

// The tag parser on hand-made blocks: both byte orders, the tag after others, and every kind of
// damage gives 1 (as stored) without reading outside the block.
TEST(ExifOrientation, ParsesTheTagAndTrustsNothing) {
    const auto block = [](bool bigEndian, std::uint32_t directory, std::vector<std::array<unsigned, 3>> entries, unsigned value) {
        std::vector<writers::TiffEntry> tiff;
        for (const auto& e : entries) tiff.push_back({e[0], e[1], e[2], writers::tiffShort(bigEndian, value)});
        return writers::exifBlock(bigEndian, tiff, directory);
    };
    // A block whose header points its directory at `directory`, however far that is past its end.
    const auto pointingAt = [](Bytes b, std::uint32_t directory) {
        for (int i = 0; i < 4; ++i) b[10 + i] = static_cast<std::uint8_t>(directory >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
        int expected;
    };
    const Case cases[] = {
        {"little-endian 6", block(false, 8, {{0x0112, 3, 1}}, 6), 6},
        {"big-endian 8", block(true, 8, {{0x0112, 3, 1}}, 8), 8},
        {"after other tags, directory further on", block(false, 20, {{0x010F, 2, 4}, {0x0112, 3, 1}}, 3), 3},
        {"value 9", block(false, 8, {{0x0112, 3, 1}}, 9), 1},
        {"value 0", block(false, 8, {{0x0112, 3, 1}}, 0), 1},
        {"wrong type", block(false, 8, {{0x0112, 4, 1}}, 6), 1},
        {"count 0", block(false, 8, {{0x0112, 3, 0}}, 6), 1},
        {"no orientation tag", block(false, 8, {{0x010F, 2, 4}}, 6), 1},
        {"directory past the end", pointingAt(block(false, 8, {{0x0112, 3, 1}}, 6), 4000), 1},
        {"not Exif", Bytes{'J', 'F', 'I', 'F', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}, 1},
        {"no byte order", Bytes{'E', 'x', 'i', 'f', 0, 0, 'X', 'X', 42, 0, 8, 0, 0, 0}, 1},
        {"empty", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exifOrientation(c.data.data(), c.data.size()), c.expected) << c.what;
        // Every cut of the block stays inside it (the sanitizer run checks the reads).
        for (std::size_t size = 0; size < c.data.size(); ++size) {
            Bytes cut(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(size));
            const int orientation = exifOrientation(cut.data(), cut.size());
            EXPECT_TRUE(orientation >= 1 && orientation <= 8);
        }
    }
    // Entries that run past the end of a directory that claims more of them.
    Bytes claims = block(false, 8, {{0x010F, 2, 4}}, 6);
    claims[6 + 8] = 200;
    EXPECT_EQ(exifOrientation(claims.data(), claims.size()), 1);
}

// A large picture with a side limit comes out reduced by the largest of 1/2, 1/4 and 1/8 that
// keeps each side at least min(side, limit), and still shows its picture; no limit, or a
// limit it already meets, gives the full size.
TEST_F(JpegKinds, LargePicturesAreDecodedReduced) {
    struct Case {
        int width, height, maxSide, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {2048, 1024, 0, 2048, 1024},    {2048, 1024, 4096, 2048, 1024}, {2048, 1024, 256, 512, 256},
        {2048, 1024, 128, 256, 128},    {2048, 1024, 512, 1024, 512},   {2048, 1024, 1024, 2048, 1024},
        {2048, 16, 256, 2048, 16},      {1000, 1000, 300, 500, 500},    {64, 64, 8, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " within " + std::to_string(c.maxSide));
        // Left half red, right half blue, in whole blocks of 8.
        Bytes rgb;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) rgb.insert(rgb.end(), {std::uint8_t(x < c.width / 2 ? 230 : 20), 20, std::uint8_t(x < c.width / 2 ? 20 : 230)});
        HeldImage image = read(fixture::jpegFile(rgb, c.width, c.height, 3, 90), c.maxSide);
        ASSERT_NE(image->pixels, nullptr);
        EXPECT_EQ(image->width, c.expectedWidth);
        EXPECT_EQ(image->height, c.expectedHeight);
        EXPECT_GT(fixture::pixelAt(image.image, 0, 0)[0], 200);
        EXPECT_GT(fixture::pixelAt(image.image, image->width - 1, image->height - 1)[2], 200);
    }
}

// A refused file says what was not read.
TEST_F(JpegKinds, RefusedFilesSayWhy) {
    Bytes twelveBit = fixture::jpegFile(Bytes(8 * 8, 128), 8, 8, 1);
    for (std::size_t i = 0; i + 4 < twelveBit.size(); ++i)
        if (twelveBit[i] == 0xFF && twelveBit[i + 1] == 0xC0) {
            twelveBit[i + 4] = 12;  // the frame's sample precision
            break;
        }
    EXPECT_EQ(read(twelveBit)->pixels, nullptr);
    EXPECT_STREQ(imageFailure(), "12-bit JPEG");
    EXPECT_EQ(read(Bytes{'G', 'I', 'F', '8', '9', 'a'})->pixels, nullptr);
    EXPECT_EQ(std::string(imageFailure()).rfind("damaged JPEG (", 0), 0u) << imageFailure();
    EXPECT_EQ(readJpeg(dir.path("nothing.jpg").c_str()).pixels, nullptr);
    EXPECT_STREQ(imageFailure(), "missing");
}

}  // namespace
