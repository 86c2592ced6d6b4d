// Large pool pictures: what a scene costs whose pictures are far larger than they are shown.
// Two cases, each built in a child process of its own (so that each peak of resident memory is
// its own) through the fake platform seam in the headless GL context, 800 x 600:
//   - six 8192 x 8192 photos (JPEG, quality 90) as the six pool pictures;
//   - the committed pictures, but right.jpg a 600-byte file whose header claims 16384 x 16384.
// For each: the seconds from the start of the scene's construction to its first frame (mode 6,
// the start mode) read back, the process's peak resident memory, and whether the water was
// drawn (the middle of the frame neither the plain white of a texture the driver refused nor
// black). Targets: the first frame within 5 s and under 1 GB. Timed here, never in tests.
#include "harness/BenchRatios.h"
#include "harness/HeadlessScene.h"

#include "app/BenchmarkRun.h"
#include "platform/Platform.h"
#include "platform/ShellState.h"
#include "scene/Scene.h"
#include "support/DataFolder.h"
#include "support/FakePlatform.h"
#include "writers/PictureWriters.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int frameWidth = 800, frameHeight = 600;
constexpr double targetSeconds = 5.0;
constexpr double targetMegabytes = 1024.0;

// A smooth photo-like picture of side x side pixels, quality 90.
writers::Bytes largePhoto(int side) {
    writers::Bytes rgb(static_cast<std::size_t>(side) * side * 3);
    std::uint8_t* p = rgb.data();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(x * 255 / side);
            p[1] = static_cast<std::uint8_t>(y * 255 / side);
            p[2] = static_cast<std::uint8_t>(((x / 64 + y / 64) % 2) * 160 + 40);
        }
    writers::JpegSettings settings;
    settings.quality = 90;
    return writers::jpegFile(rgb, side, side, 3, settings);
}

// An 8 x 8 baseline JPEG whose frame header claims side x side.
writers::Bytes lyingJpeg(int side) {
    writers::Bytes jpeg = writers::jpegFile(writers::Bytes(8 * 8 * 3, 120), 8, 8, 3);
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(side >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(side);
            jpeg[i + 7] = static_cast<std::uint8_t>(side >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(side);
            break;
        }
    return jpeg;
}

const char* const faceFiles[6] = {"right.jpg", "left.jpg", "top.jpg", "bottom.jpg", "back.jpg", "front.jpg"};

// In the child: data/bazen/ of the given files (the committed picture where a name is absent),
// the scene built and one frame drawn. Prints its figures; exit status 0 when the targets are
// met, 1 when not, 2 when nothing could be measured.
int measure(const char* label, const std::vector<std::pair<std::string, std::string>>& pictures) {
    DataFolder folder;
    if (!folder.ok()) return 2;
    folder.writeSettings(bench::benchSettings);
    const fs::path pool = folder.path() / "data" / "bazen";
    fs::remove(pool);
    fs::create_directory(pool);
    for (const char* name : faceFiles) fs::create_symlink(fs::path(LUMORA_SOURCE_DIR) / "data" / "bazen" / name, pool / name);
    for (const auto& [name, source] : pictures) {
        fs::remove(pool / name);
        fs::copy_file(source, pool / name);
    }
    if (!bench::openHeadlessWindow(frameWidth, frameHeight)) return 2;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Scene> scene(new Scene());
    if (sceneBuildFailed) {
        std::printf("%s: the scene could not be built\n", label);
        return 1;
    }
    scene->frame();
    std::uint8_t middle[4] = {};
    glReadPixels(frameWidth / 2, frameHeight / 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double megabytes = peakMemoryKilobytes() / 1024.0;
    const bool white = middle[0] > 250 && middle[1] > 250 && middle[2] > 250;
    const bool black = middle[0] < 5 && middle[1] < 5 && middle[2] < 5;
    const bool drawn = !white && !black && glGetError() == GL_NO_ERROR;
    const bool met = seconds <= targetSeconds && megabytes <= targetMegabytes && drawn;
    std::printf("%-44s first frame %6.2f s (at most %.0f), peak %7.1f MB (at most %.0f), water %s: %s\n", label,
                seconds, targetSeconds, megabytes, targetMegabytes,
                drawn ? "drawn" : white ? "plain white" : "not drawn", met ? "met" : "MISSED");
    const std::string name(label);
    bench::printFigure((name + ": first frame").c_str(), seconds, "s", targetSeconds);
    bench::printFigure((name + ": peak memory").c_str(), megabytes, "MB", targetMegabytes);
    scene.reset();
    return met ? 0 : 1;
}

int inChild(const char* label, const std::vector<std::pair<std::string, std::string>>& pictures) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) _exit(measure(label, pictures));
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 2;
    return WEXITSTATUS(status);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/lumora-large-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const fs::path files(pattern);
    const fs::path photo = files / "photo-8192.jpg", lying = files / "right-16384.jpg";
    if (!writers::writeFile(photo.string(), largePhoto(8192)) || !writers::writeFile(lying.string(), lyingJpeg(16384))) return 2;
    std::printf("the 8192 x 8192 photo: %ju bytes; the lying right.jpg: %ju bytes\n",
                static_cast<std::uintmax_t>(fs::file_size(photo)), static_cast<std::uintmax_t>(fs::file_size(lying)));
    std::vector<std::pair<std::string, std::string>> six;
    for (const char* name : faceFiles) six.push_back({name, photo.string()});
    int status = 0;
    status = std::max(status, inChild("six 8192 x 8192 photos", six));
    status = std::max(status, inChild("right.jpg claiming 16384 x 16384", {{"right.jpg", lying.string()}}));
    std::error_code ignored;
    fs::remove_all(files, ignored);
    return status > 1 ? 2 : status;
}
