// The committed pool pictures (data/bazen/*.jpg, made by tools/make_pool_pictures): each decodes
// with libjpeg as 512 x 512 RGB, and along every edge of the box the two pictures that meet there
// show the same thing, placed as the pool box maps them. A face that is mirrored, turned, swapped
// with another or painted with another box layout breaks the match at its edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int pictureSide = 512;

struct Picture {
    int width = 0, height = 0, components = 0;
    std::vector<unsigned char> pixels;  // rows top first, as stored in the file
    const unsigned char* at(int col, int row) const {
        return &pixels[(static_cast<size_t>(row) * width + col) * components];
    }
};

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1); }

bool decode(const std::string& path, Picture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onError;
    trap.manager.output_message = [](j_common_ptr) {};
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.components = info.output_components;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * picture.components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &picture.pixels[static_cast<size_t>(info.output_scanline) * picture.width *
                                       picture.components];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

struct Point {
    float x, y, z;
};

// Where the pool box puts each picture: column u (0..1) along edgeU, v (0 at the picture's
// bottom) along edgeV, the box spanning -5..5.
struct FaceFrame {
    const char* file;
    Point origin, edgeU, edgeV;
};

const FaceFrame faceFrames[6] = {
    {"right.jpg", {5, -5, -5}, {0, 0, 10}, {0, 10, 0}},
    {"left.jpg", {-5, -5, 5}, {0, 0, -10}, {0, 10, 0}},
    {"top.jpg", {-5, 5, -5}, {10, 0, 0}, {0, 0, 10}},
    {"bottom.jpg", {-5, -5, 5}, {10, 0, 0}, {0, 0, -10}},
    {"back.jpg", {5, -5, 5}, {-10, 0, 0}, {0, 10, 0}},
    {"front.jpg", {-5, -5, -5}, {10, 0, 0}, {0, 10, 0}},
};

Point onFace(const FaceFrame& f, float u, float v) {
    return {f.origin.x + f.edgeU.x * u + f.edgeV.x * v, f.origin.y + f.edgeU.y * u + f.edgeV.y * v,
            f.origin.z + f.edgeU.z * u + f.edgeV.z * v};
}

float along(const Point& p, const Point& origin, const Point& edge) {
    return ((p.x - origin.x) * edge.x + (p.y - origin.y) * edge.y + (p.z - origin.z) * edge.z) / 100.0f;
}

// The pixel (column, row from the top) of face `face` nearest to the box point p, when p lies on
// that face.
bool pixelOf(int face, const Point& p, int& col, int& row) {
    const FaceFrame& f = faceFrames[face];
    float u = along(p, f.origin, f.edgeU), v = along(p, f.origin, f.edgeV);
    Point back = onFace(f, u, v);
    float off = std::fabs(back.x - p.x) + std::fabs(back.y - p.y) + std::fabs(back.z - p.z);
    if (off > 1e-3f || u < -1e-4f || u > 1.0001f || v < -1e-4f || v > 1.0001f) return false;
    col = std::min(pictureSide - 1, std::max(0, static_cast<int>(u * pictureSide)));
    row = pictureSide - 1 - std::min(pictureSide - 1, std::max(0, static_cast<int>(v * pictureSide)));
    return true;
}

std::string picturePath(const char* file) { return std::string(LUMORA_SOURCE_DIR) + "/data/bazen/" + file; }

TEST(PoolPictures, DecodeAsSquareRgb512) {
    for (const FaceFrame& face : faceFrames) {
        SCOPED_TRACE(face.file);
        Picture picture;
        ASSERT_TRUE(decode(picturePath(face.file), picture));
        EXPECT_EQ(picture.width, pictureSide);
        EXPECT_EQ(picture.height, pictureSide);
        EXPECT_EQ(picture.components, 3);
    }
}

// Mean colour difference (0..255 per channel) between the two outermost pixel lines that meet at
// each box edge; JPEG noise and the half pixel between them keep it above 0, a wrong face
// (mirrored, turned or swapped) puts unrelated tiles, trees and sky side by side.
TEST(PoolPictures, NeighbouringPicturesMeetAtEveryEdge) {
    std::vector<Picture> pictures(6);
    for (int face = 0; face < 6; ++face) ASSERT_TRUE(decode(picturePath(faceFrames[face].file), pictures[face]));
    struct Edge { float u0, v0, du, dv; const char* name; };
    const Edge edges[4] = {{0, 0, 1, 0, "bottom"}, {0, 1, 1, 0, "top"}, {0, 0, 0, 1, "left"}, {1, 0, 0, 1, "right"}};
    for (int face = 0; face < 6; ++face)
        for (const Edge& edge : edges) {
            SCOPED_TRACE(std::string(faceFrames[face].file) + " " + edge.name + " edge");
            double difference = 0.0;
            int neighbour = -1;
            for (int i = 0; i < pictureSide; ++i) {
                float t = (i + 0.5f) / pictureSide;
                Point p = onFace(faceFrames[face], edge.u0 + edge.du * t, edge.v0 + edge.dv * t);
                int col, row, otherCol = 0, otherRow = 0;
                ASSERT_TRUE(pixelOf(face, p, col, row));
                neighbour = -1;
                for (int other = 0; other < 6 && neighbour < 0; ++other)
                    if (other != face && pixelOf(other, p, otherCol, otherRow)) neighbour = other;
                ASSERT_GE(neighbour, 0);
                const unsigned char* a = pictures[face].at(col, row);
                const unsigned char* b = pictures[neighbour].at(otherCol, otherRow);
                for (int c = 0; c < 3; ++c) difference += std::abs(a[c] - b[c]);
            }
            EXPECT_LT(difference / (pictureSide * 3), 15.0) << "against " << faceFrames[neighbour].file;
        }
}

}  // namespace
