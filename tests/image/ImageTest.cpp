/*
 * Tests loading a picture by path and two operations that change pixels in place. The loading
 * tests write files into a temporary folder and look at whether readImageFile returns pixels and,
 * in the extension test, at the bytes per pixel; HeldImage releases what was read. The operation
 * tests need no disk: imageOf points an image at a local vector, so the result of swapRedBlue or
 * flipRows is read from that vector.
 */
#include "image/ImageFile.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using fixture::Bytes;
using fixture::HeldImage;

namespace {

// The reader follows the extension after the last dot of the whole path, lowercased.
TEST(ReadImageFile, ChoosesReaderByExtension) {
    fixture::TempDir dir;
    fixture::BmpFields bmpFields;
    bmpFields.width = 4;
    // Twelve bytes make one row of four 3-byte pixels, already a multiple of 4, so no padding is
    // needed.
    bmpFields.rows.assign(12, 1);
    const Bytes bmp = fixture::bmpFile(bmpFields);
    const Bytes jpeg = fixture::jpegFile(Bytes(8 * 8, 100), 8, 8, 1);
    const Bytes tga = fixture::tgaFile(2, 1, 1, 32, {1, 2, 3, 4});
    // Must exist before "dir.bmp/nodot" is written; there the last dot lies in the folder's name,
    // so the extension is "bmp/nodot" and matches no reader.
    std::filesystem::create_directory(dir.path("dir.bmp"));

    struct Case {
        std::string name;
        const Bytes& bytes;
        int bytesPerPixel;  // 0: no image
    };
    // The names expected to fail carry valid picture bytes, so a null result comes from the name
    // and not from the content.
    const Case cases[] = {
        {"a.BMP", bmp, 3},
        {"b.Jpeg", jpeg, 1},
        {"c.jpg", jpeg, 1},
        {"d.TGA", tga, 4},
        {"e.png", bmp, 0},
        {"f.jpegx", jpeg, 0},
        {"g.", bmp, 0},
        {"noextension", bmp, 0},
        {"dir.bmp/nodot", bmp, 0},
        {"x.bmp.tga", tga, 4},
    };
    for (const Case& c : cases) {
        HeldImage image(readImageFile(dir.write(c.name, c.bytes).c_str()));
        if (c.bytesPerPixel == 0) {
            EXPECT_EQ(image->pixels, nullptr) << c.name;
        } else {
            ASSERT_NE(image->pixels, nullptr) << c.name;
            EXPECT_EQ(image->bytesPerPixel, c.bytesPerPixel) << c.name;
        }
    }
    EXPECT_EQ(readImageFile(nullptr).pixels, nullptr);
}

// Every reader gets only regular files: a FIFO (which would block the open), a link to a
// device and a directory under a picture's name are no image, at once.
TEST(ReadImageFile, NonRegularFilesAreNoImage) {
    fixture::TempDir dir;
    const Bytes tga = fixture::tgaFile(2, 1, 1, 32, {1, 2, 3, 4});
    const std::string plain = dir.write("plain.tga", tga);
    ASSERT_EQ(symlink(plain.c_str(), dir.path("link.tga").c_str()), 0);
    for (const char* name : {"fifo.bmp", "fifo.jpg", "fifo.tga"}) {
        ASSERT_EQ(mkfifo(dir.path(name).c_str(), 0600), 0) << name;
    }
    // The links' target never ends, so a reader that took it for a file could read on without
    // limit.
    for (const char* name : {"zero.bmp", "zero.jpg", "zero.tga"}) {
        ASSERT_EQ(symlink("/dev/zero", dir.path(name).c_str()), 0) << name;
    }
    std::filesystem::create_directory(dir.path("folder.jpg"));
    for (const char* name : {"fifo.bmp", "fifo.jpg", "fifo.tga", "zero.bmp", "zero.jpg", "zero.tga", "folder.jpg"}) {
        HeldImage image(readImageFile(dir.path(name).c_str()));
        EXPECT_EQ(image->pixels, nullptr) << name;
    }
    HeldImage linked(readImageFile(dir.path("link.tga").c_str()));
    EXPECT_NE(linked->pixels, nullptr) << "a link to a picture is read";
}

// The image borrows the vector's storage: keep the vector alive and its size unchanged, and never
// hand the image to HeldImage, which would release memory it doesn't own.
Image imageOf(Bytes& bytes, int width, int height, int bytesPerPixel, int bgrOrder) {
    Image image;
    image.width = width;
    image.height = height;
    image.bytesPerPixel = bytesPerPixel;
    image.bgrOrder = static_cast<std::uint8_t>(bgrOrder);
    image.pixels = bytes.data();
    return image;
}

TEST(SwapRedBlue, ExchangesOnlyBlueFirstColour) {
    Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    Image blueFirst = imageOf(rgba, 2, 1, 4, 1);
    swapRedBlue(blueFirst);
    EXPECT_EQ(rgba, (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_EQ(blueFirst.bgrOrder, 0);

    Bytes rgb = {1, 2, 3};
    Image redFirst = imageOf(rgb, 1, 1, 3, 0);
    swapRedBlue(redFirst);
    EXPECT_EQ(rgb, (Bytes{1, 2, 3}));

    // Three grey pixels are as long as one colour pixel, so a wrong swap would show as 3, 2, 1.
    Bytes grey = {1, 2, 3};
    Image intensity = imageOf(grey, 3, 1, 1, 1);
    swapRedBlue(intensity);
    EXPECT_EQ(grey, (Bytes{1, 2, 3}));
    EXPECT_EQ(intensity.bgrOrder, 1);
}

TEST(FlipRows, ReversesRowOrder) {
    Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // three rows of one RGB pixel
    Image image = imageOf(rows, 1, 3, 3, 0);
    flipRows(image);
    EXPECT_EQ(rows, (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    // With an even count no middle row stays put; 3, 4 keeping their order shows that rows move
    // whole.
    Bytes even = {1, 2, 3, 4};  // two rows of two intensity pixels
    Image twoRows = imageOf(even, 2, 2, 1, 0);
    flipRows(twoRows);
    EXPECT_EQ(even, (Bytes{3, 4, 1, 2}));
    Image empty;
    flipRows(empty);
    EXPECT_EQ(empty.pixels, nullptr);
}

}  // namespace
