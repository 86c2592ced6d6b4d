// Seen from above, the textured modes (3 to 6, every path, quality, formula and map) draw
// exactly the frames they drew before the view from below the water was added: each frame's
// bytes, read back, hash to the value recorded then. The table was written by this test itself
// on the code of that time (run with LUMORA_RECORD_FRAMES=1, it prints the table instead of
// checking it), on the driver named below; a frame that differs in one byte of one pixel
// fails. Another driver or version may rasterise the same calls into other bytes, so there the
// check is skipped and says so (llvmpipe's vector width does not count: at 128 bits it draws
// the same bytes as at 256).
#include "platform/GlCapabilities.h"
#include "render/CombinedDrawing.h"
#include "render/FresnelView.h"
#include "render/ReflectionDrawing.h"
#include "render/RefractionDrawing.h"
#include "render/SurfaceDrawingFixture.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// FNV-1a over every byte of the picture.
std::uint64_t pictureHash(const Picture& picture) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : picture) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The frames as the code drew them before the view from below; keys name the view, the mode's
// path and its settings.
const std::map<std::string, std::uint64_t>& recordedFrames() {
    static const std::map<std::string, std::uint64_t> frames = {
#include "render/AboveWaterFrames.inc"
    };
    return frames;
}

// The driver the table was recorded on: GL_RENDERER up to its vector width, then GL_VERSION.
const char* const recordedRenderer = "llvmpipe (LLVM 15.0.6";
const char* const recordedVersion = "4.5 (Compatibility Profile) Mesa 22.3.6";

class AboveWaterFrames : public SurfaceDrawingWithMaps {
protected:
    void SetUp() override {
        SurfaceDrawingWithMaps::SetUp();
        if (IsSkipped()) return;
        std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        renderer = renderer.substr(0, renderer.find(','));
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (std::getenv("LUMORA_RECORD_FRAMES")) {
            std::printf("recorded on \"%s\", \"%s\"\n", renderer.c_str(), version.c_str());
        } else if (renderer != recordedRenderer || version != recordedVersion) {
            GTEST_SKIP() << "the frames were recorded on " << recordedRenderer << ", " << recordedVersion
                         << "; this is " << renderer << ", " << version;
        }
        ASSERT_TRUE(glCapabilities.hasMultitexture && glCapabilities.hasEnvCombine && glCapabilities.hasCubeMap);
        // The ripples on the start grid (100), where the water's step is the same to the bit
        // whatever changes in how other grids keep time, so that only the drawing is compared.
        water.setup(100, 100, 10.0f, 10.0f);
        water.addDrop(Vector3(1.5f, 0.6f, -1.0f), 2.0f);
        for (int i = 0; i < 20; ++i) water.step(0.01f);
        makeMaps();
    }

    // Draws the frame and checks (or, when recording, prints) its hash under key.
    void check(const std::string& key, const std::function<void()>& drawing) {
        const Picture picture = draw([&] {
            drawing();
            glDisable(GL_TEXTURE_2D);  // as the scene does before each surface
        });
        const std::uint64_t hash = pictureHash(picture);
        if (std::getenv("LUMORA_RECORD_FRAMES")) {
            std::printf("        {\"%s\", 0x%016" PRIx64 "ull},\n", key.c_str(), hash);
            return;
        }
        const auto found = recordedFrames().find(key);
        ASSERT_NE(found, recordedFrames().end()) << key;
        EXPECT_EQ(hash, found->second) << key << ": the frame from above has changed";
        EXPECT_GT(coveredPixels(picture), size * size / 8) << key;
    }
};

// Views from above the highest crest: the fixture's steep view, a low one across the ripples
// towards a wall, and one almost straight down; with water's index and with one below 1 (the
// water then reflects totally from above at grazing angles).
TEST_F(AboveWaterFrames, EveryTexturedModeDrawsTheFramesItDrewBefore) {
    struct View {
        const char* name;
        Vector3 eye, target;
    };
    const View views[] = {{"steep", {0, 6, 7}, {0, 0, 0}},
                          {"low", {-4, 1.2f, 4.5f}, {2, -1, -3}},
                          {"down", {0.5f, 5, 0.3f}, {0, 0, -0.5f}}};
    const float indices[] = {1.33f, 0.8f};
    for (const View& view : views) {
        for (float index : indices) {
            lookAt(view.eye, view.target, Vector3(0, 1, 0));
            const std::string at = std::string(view.name) + (index > 1 ? " n1.33 " : " n0.8 ");
            for (int formula = 0; formula <= 4; ++formula) {
                const std::string f = " formula " + std::to_string(formula);
                check(at + "fresnel view" + f, [&] { drawFresnelView(water, eye, index, formula); });
                for (quality = 0; quality <= 2; ++quality) {
                    const std::string q = " quality " + std::to_string(quality);
                    check(at + "combined cube" + q + f, [&] {
                        drawCombinedCubeMap(water, eye, index, reflectionCube, refractionCube, formula);
                    });
                    check(at + "combined sphere" + q + f, [&] {
                        drawCombinedSphereMap(water, eye, index, reflectionSphere, refractionSphere, formula);
                    });
                    check(at + "two-pass" + q + f, [&] {
                        drawCombinedTwoPass(water, eye, index, reflectionSphere, refractionSphere, formula);
                    });
                }
            }
            for (quality = 0; quality <= 2; ++quality) {
                const std::string q = " quality " + std::to_string(quality);
                check(at + "refraction cube" + q, [&] { drawRefractionCubeMap(water, eye, index, refractionCube); });
                check(at + "refraction sphere" + q,
                      [&] { drawRefractionSphereMap(water, eye, index, refractionSphere); });
            }
            check(at + "reflection cube", [&] { drawReflectionCubeMap(water, reflectionCube); });
            check(at + "reflection sphere", [&] { drawReflectionSphereMap(water, reflectionSphere); });
        }
    }
}

}  // namespace
