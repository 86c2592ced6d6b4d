// The pool's pictures are read once per scene build, and every texture made from them is what
// that picture gives on its own. The files a build opens are watched from outside (inotify on
// the folder holding them), so the count is of real opens, whatever the code in between does.
#include "scene/Scene.h"

#include "image/EnvironmentMap.h"
#include "image/JpegReader.h"
#include "image/PoolFixtures.h"
#include "platform/GlCapabilities.h"
#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/SceneFixture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const faceFiles[6] = {"right.jpg", "left.jpg", "top.jpg", "bottom.jpg", "back.jpg", "front.jpg"};

// The files opened in a folder while it is watched, by name.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& folder) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd >= 0) watch = inotify_add_watch(fd, folder.c_str(), IN_OPEN);
    }
    ~OpenWatch() {
        if (fd >= 0) close(fd);
    }
    bool ok() const { return fd >= 0 && watch >= 0; }
    // The opens since the last call (the kernel queues them as the opens happen).
    std::map<std::string, int> opens() {
        std::map<std::string, int> counts;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_OPEN) && event->len > 0) ++counts[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return counts;
    }

private:
    int fd = -1;
    int watch = -1;
};

class ScenePoolRead : public SceneFixture<64, 48> {
protected:
    // data/bazen as copies (not links: a watch sees the opens of its own folder's files) of the
    // committed pictures, under the names given (file name in the folder, committed picture).
    fs::path copyPictures(const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path bazen = folder.path() / "data" / "bazen";
        fs::remove_all(bazen);  // the link to the source's folder, or an earlier case's copies
        fs::create_directory(bazen);
        for (const auto& [name, source] : files) {
            fs::copy_file(fs::path(LUMORA_SOURCE_DIR) / "data" / "bazen" / source, bazen / name);
        }
        return bazen;
    }
    std::vector<std::pair<std::string, std::string>> allSix() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const char* name : faceFiles) files.push_back({name, name});
        return files;
    }
};

// Each picture is opened once per build, whether the build succeeds, takes the floor from
// down.jpg or misses a picture (then told once); a second build reads each once again.
TEST_F(ScenePoolRead, EachPictureOpenedOncePerBuild) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool builds;
        std::vector<std::string> boxes;  // file names, in order
    };
    const Case cases[] = {
        {"all six", allSix(), true, {}},
        {"floor from down.jpg",
         {{"right.jpg", "right.jpg"}, {"left.jpg", "left.jpg"}, {"top.jpg", "top.jpg"},
          {"down.jpg", "bottom.jpg"}, {"back.jpg", "back.jpg"}, {"front.jpg", "front.jpg"}},
         true,
         {}},
        {"left and floor missing",
         {{"right.jpg", "right.jpg"}, {"top.jpg", "top.jpg"}, {"back.jpg", "back.jpg"}, {"front.jpg", "front.jpg"}},
         false,
         {"left.jpg", "bottom.jpg"}},
    };
    englishLanguage = false;  // the Slovak box: the path as its text
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bazen = copyPictures(c.files);
        OpenWatch watch(bazen);
        ASSERT_TRUE(watch.ok());
        std::map<std::string, int> expected;
        for (const auto& file : c.files) expected[file.first] = 1;
        for (int build = 1; build <= 2; ++build) {
            SCOPED_TRACE(build);
            scene.reset();
            fake::state.boxes.clear();
            sceneBuildFailed = false;
            tryBuild();
            EXPECT_EQ(sceneBuildFailed, !c.builds);
            EXPECT_EQ(watch.opens(), expected);
            ASSERT_EQ(fake::state.boxes.size(), c.boxes.size());
            for (std::size_t i = 0; i < c.boxes.size(); ++i) {
                EXPECT_EQ(fake::state.boxes[i].text.substr(fake::state.boxes[i].text.rfind('/') + 1), c.boxes[i]);
            }
        }
    }
}

// A picture turned by half a turn: pixel (j, i) from (width - 1 - j, height - 1 - i), that is
// the pixels in reverse order.
fixture::Bytes halfTurned(const fixture::Bytes& rgb) {
    fixture::Bytes turned(rgb.size());
    const std::size_t count = rgb.size() / 3;
    for (std::size_t n = 0; n < count; ++n) std::memcpy(&turned[3 * n], &rgb[3 * (count - 1 - n)], 3);
    return turned;
}

fixture::Bytes bytesOf(const Image& image) {
    return fixture::Bytes(image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height * 3);
}

// With the committed pictures (512 x 512, shown at that size everywhere) every texture holds
// exactly what its picture decodes to on its own: each wall its picture, each face of both cube
// maps its picture (the side faces turned half round), the sphere map the one generated from
// the six. One picture serving all of them must come out of each untouched by the others.
TEST_F(ScenePoolRead, TexturesShowTheirPicturesAsDecodedAlone) {
    tryBuild();
    ASSERT_FALSE(sceneBuildFailed);
    ASSERT_TRUE(glCapabilities.hasCubeMap);
    EnvironmentFaces decoded;
    for (int face = 0; face < 6; ++face) {
        decoded.faces[face] = readJpeg((std::string(LUMORA_SOURCE_DIR) + "/data/bazen/" + faceFiles[face]).c_str());
        ASSERT_NE(decoded.faces[face].pixels, nullptr);
        ASSERT_EQ(decoded.faces[face].width, 512);
        ASSERT_EQ(decoded.faces[face].height, 512);
        ASSERT_EQ(decoded.faces[face].bytesPerPixel, 3);
    }
    for (int wall = 0; wall < poolWallCount; ++wall) {
        SCOPED_TRACE(faceFiles[wall]);
        glBindTexture(GL_TEXTURE_2D, scene->poolWalls[wall].glName);
        const fixture::TextureLevel level = fixture::readTextureLevel(GL_TEXTURE_2D);
        EXPECT_EQ(level.width, 512);
        EXPECT_TRUE(level.rgb == bytesOf(decoded.faces[wall])) << "the wall differs from its picture";
    }
    for (const Texture* cube : {&scene->reflectionCubeMap, &scene->refractionCubeMap}) {
        glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cube->glName);
        for (int face = 0; face < 6; ++face) {
            SCOPED_TRACE(std::string(cube == &scene->reflectionCubeMap ? "reflection " : "refraction ") + faceFiles[face]);
            const fixture::TextureLevel level = fixture::readTextureLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face);
            const bool side = face != FaceTop && face != FaceBottom;
            EXPECT_EQ(level.width, 512);
            const fixture::Bytes picture = bytesOf(decoded.faces[face]);
            EXPECT_TRUE(level.rgb == (side ? halfTurned(picture) : picture)) << "the face differs from its picture";
        }
    }
    Image expected = generateSphereMap(decoded);
    ASSERT_NE(expected.pixels, nullptr);
    glBindTexture(GL_TEXTURE_2D, scene->sphereMap.glName);
    const fixture::TextureLevel sphere = fixture::readTextureLevel(GL_TEXTURE_2D);
    EXPECT_EQ(sphere.width, 1024);
    EXPECT_TRUE(sphere.rgb == bytesOf(expected)) << "the sphere map differs from the one of the six pictures";
    releasePixels(expected);
}

}  // namespace
