#include "platform/GlCapabilities.h"

#include "platform/ShellState.h"
#include "support/FakePlatform.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Whole-name matching of one name against a blank-separated list.
TEST(ExtensionList, MatchesWholeNamesOnly) {
    struct Case {
        const char* list;
        const char* name;
        bool listed;
    };
    const Case cases[] = {
        {"GL_ARB_texture_cube_map GL_EXT_bgra", "GL_EXT_bgra", true},  // last name, no trailing blank
        {"GL_EXT_bgra GL_ARB_texture_cube_map ", "GL_EXT_bgra", true},  // first name
        {"GL_ARB_multitexture", "GL_ARB_multitexture", true},           // the only name
        {"GL_ARB_multitexture_extended GL_EXT_bgra ", "GL_ARB_multitexture", false},  // longer name
        {"GL_ARB_multitexturing", "GL_ARB_multitexture", false},
        {"XGL_EXT_bgra", "GL_EXT_bgra", false},                         // name ends a longer one
        {"GL_EXT_bgr", "GL_EXT_bgra", false},                           // list name is a prefix
        {"GL_A  GL_EXT_bgra  ", "GL_EXT_bgra", true},                   // doubled blanks
        {"GL_A\nGL_EXT_bgra", "GL_EXT_bgra", true},                     // line breaks separate too
        {"", "GL_EXT_bgra", false},
        {"   ", "GL_EXT_bgra", false},
        {nullptr, "GL_EXT_bgra", false},
        {"GL_EXT_bgra", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extensionListed(c.list, c.name), c.listed)
            << "list \"" << (c.list ? c.list : "(null)") << "\", name \"" << c.name << "\"";
    }
}

// Which flag each list sets, the two-name flags set by either name.
TEST(ExtensionList, SetsFlagsOfListedNames) {
    GlCapabilities caps;
    readExtensionFlags(caps, "GL_ARB_texture_cube_map_array GL_EXT_texture_cube_map "
                             "GL_SGIS_texture_edge_clamp GL_ARB_multitexture_x");
    EXPECT_TRUE(caps.hasCubeMap);
    EXPECT_TRUE(caps.hasEdgeClamp);
    EXPECT_FALSE(caps.hasMultitexture);

    GlCapabilities all;
    readExtensionFlags(all,
                       "GL_ARB_multitexture GL_ARB_texture_cube_map "
                       "GL_ARB_texture_env_combine GL_EXT_bgra GL_EXT_separate_specular_color "
                       "GL_EXT_texture_edge_clamp GL_SGIS_generate_mipmap");
    const bool flags[] = {all.hasMultitexture, all.hasCubeMap,
                          all.hasEnvCombine, all.hasBgra, all.hasSeparateSpecular,
                          all.hasEdgeClamp, all.hasGenerateMipmap};
    for (bool flag : flags) EXPECT_TRUE(flag);
}

TEST(ExtensionList, EmptyListSetsNothingAndClearsNothing) {
    GlCapabilities caps;
    readExtensionFlags(caps, nullptr);
    readExtensionFlags(caps, "");
    EXPECT_FALSE(caps.hasMultitexture || caps.hasCubeMap || caps.hasBgra || caps.hasEnvCombine);

    caps.hasBgra = true;  // found by an earlier probe of the same driver
    readExtensionFlags(caps, "GL_ARB_multitexture");
    EXPECT_TRUE(caps.hasBgra);
    EXPECT_TRUE(caps.hasMultitexture);
}

// The version string's leading "major.minor", whatever follows it.
TEST(VersionString, ComparesMajorThenMinor) {
    struct Case {
        const char* version;
        bool atLeast12;
    };
    const Case cases[] = {
        {"1.1 Mesa 22.3.6", false},
        {"1.2", true},
        {"1.2.1 Vendor", true},
        {"1.10", true},  // minor ten, not one
        {"2.0", true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
        {"0.9", false},
        {"12.0", true},
        {"1", false},      // no minor number
        {"1.", false},
        {".2", false},
        {" 1.2", false},   // must begin with the number
        {"OpenGL ES 3.2", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versionAtLeast(c.version, 1, 2), c.atLeast12) << (c.version ? c.version : "(null)");
    }
    EXPECT_TRUE(versionAtLeast("3.3", 3, 3));
    EXPECT_FALSE(versionAtLeast("3.2", 3, 3));
    EXPECT_FALSE(versionAtLeast("2.9", 3, 0));
}

// OpenGL 1.2 made edge clamping and separate specular colour core: a 1.2 driver has them
// without listing the extensions, a 1.1 driver only by the extensions; nothing else changes.
TEST(VersionString, OnePointTwoSetsItsCoreFlagsOnly) {
    GlCapabilities old;
    readVersionFlags(old, "1.1 Vendor");
    readVersionFlags(old, nullptr);
    EXPECT_FALSE(old.hasEdgeClamp || old.hasSeparateSpecular);

    GlCapabilities newer;
    readVersionFlags(newer, "1.2.1");
    EXPECT_TRUE(newer.hasEdgeClamp);
    EXPECT_TRUE(newer.hasSeparateSpecular);
    EXPECT_FALSE(newer.hasMultitexture || newer.hasCubeMap || newer.hasBgra || newer.hasEnvCombine ||
                 newer.hasGenerateMipmap);

    old.hasEdgeClamp = true;  // listed by the 1.1 driver itself
    readVersionFlags(old, "1.1");
    EXPECT_TRUE(old.hasEdgeClamp);
}

// OpenGL 1.3 made multitexture, texture-environment combine and cube maps core: a driver of
// that version or later has them even when its list omits the names.
TEST(VersionString, OnePointThreeSetsMultitextureCombineAndCubeMaps) {
    const struct {
        const char* version;
        bool core;
    } cases[] = {{"1.2.1", false}, {"1.3", true}, {"1.5 Vendor 7", true}, {"2.1 Mesa", true},
                 {"4.5 (Compatibility Profile) Mesa 22.3.6", true}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        GlCapabilities caps;
        readVersionFlags(caps, c.version);
        const char* what = c.version ? c.version : "(null)";
        EXPECT_EQ(caps.hasMultitexture, c.core) << what;
        EXPECT_EQ(caps.hasEnvCombine, c.core) << what;
        EXPECT_EQ(caps.hasCubeMap, c.core) << what;
        EXPECT_EQ(caps.hasCoreMultitexture, c.core) << what;
        EXPECT_FALSE(caps.hasBgra || caps.hasGenerateMipmap)
            << what << ": only what 1.2 and 1.3 made core";
    }
}

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!headlessGlAvailable()) GTEST_SKIP() << "no headless OpenGL";
        fake::reset();
        glCapabilities = GlCapabilities();
        gl = std::make_unique<GlContext>(8, 8);
        ASSERT_TRUE(gl->ok()) << gl->error();
        const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        extensions = list ? list : "";
    }
    void TearDown() override {
        fake::reset();
        glCapabilities = GlCapabilities();
    }
    bool listed(const char* name) const { return extensionListed(extensions.c_str(), name); }

    std::unique_ptr<GlContext> gl;
    std::string extensions;
};

// llvmpipe lists every extension of interest: all flags, real limits, all entry points.
TEST_F(ProbeTest, FullDriverGivesFlagsLimitsAndEntryPoints) {
    ASSERT_TRUE(listed("GL_ARB_multitexture") && listed("GL_ARB_texture_cube_map"));
    ASSERT_TRUE(probeGlCapabilities());
    EXPECT_TRUE(glCapabilities.hasMultitexture);
    EXPECT_TRUE(glCapabilities.hasCubeMap);
    EXPECT_EQ(glCapabilities.hasEnvCombine, listed("GL_ARB_texture_env_combine"));
    EXPECT_EQ(glCapabilities.hasBgra, listed("GL_EXT_bgra"));
    EXPECT_EQ(glCapabilities.hasGenerateMipmap, listed("GL_SGIS_generate_mipmap"));
    EXPECT_EQ(glCapabilities.hasFogDistance, listed("GL_NV_fog_distance"));
    EXPECT_TRUE(glCapabilities.hasEdgeClamp);         // core in every version llvmpipe offers
    EXPECT_TRUE(glCapabilities.hasSeparateSpecular);

    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(glCapabilities.maxTextureSize, size);
    EXPECT_GE(glCapabilities.maxTextureUnits, 2);
    EXPECT_GE(glCapabilities.maxCubeMapSize, 64);

    EXPECT_FALSE(glCapabilities.entryPointMissing);
    EXPECT_NE(glCapabilities.glActiveTextureARB, nullptr);
    EXPECT_NE(glCapabilities.glMultiTexCoord2fARB, nullptr);
    EXPECT_NE(glCapabilities.glMultiTexCoord3fvARB, nullptr);
}

// The entry point the probe caught in one field, as a plain address.
template <auto field>
void* captured() {
    return reinterpret_cast<void*>(glCapabilities.*field);
}

// Any one of the three entry points missing by both its names fails the probe; the next
// probe starts afresh. Missing by the extension's name only, the core name serves (llvmpipe
// reports a version past 1.3), and the field holds the core name's entry point.
TEST_F(ProbeTest, AnyMissingEntryPointFailsProbe) {
    const struct {
        const char* name;
        const char* coreName;
        void* (*field)();
    } entryPoints[] = {
        {"glActiveTextureARB", "glActiveTexture", captured<&GlCapabilities::glActiveTextureARB>},
        {"glMultiTexCoord2fARB", "glMultiTexCoord2f", captured<&GlCapabilities::glMultiTexCoord2fARB>},
        {"glMultiTexCoord3fvARB", "glMultiTexCoord3fv", captured<&GlCapabilities::glMultiTexCoord3fvARB>},
    };
    for (const auto& entry : entryPoints) {
        fake::state.missingGlProcs = {entry.name, entry.coreName};
        EXPECT_FALSE(probeGlCapabilities()) << entry.name;
        EXPECT_TRUE(glCapabilities.entryPointMissing) << entry.name;
        fake::state.missingGlProcs = {entry.name};
        EXPECT_TRUE(probeGlCapabilities()) << entry.name << " by its core name";
        EXPECT_EQ(entry.field(), platform::getGlProcAddress(entry.coreName)) << entry.name;
        EXPECT_EQ(reinterpret_cast<void*>(glCapabilities.glActiveTextureARB),
                  platform::getGlProcAddress(entry.name == std::string("glActiveTextureARB") ? "glActiveTexture"
                                                                                              : "glActiveTextureARB"))
            << entry.name;
        fake::state.missingGlProcs.clear();
        EXPECT_TRUE(probeGlCapabilities()) << entry.name;
        EXPECT_FALSE(glCapabilities.entryPointMissing) << entry.name;
    }
}

// ---- Probes of drivers with extensions hidden (each in its own process, see HiddenExtensions.cmake) ----

class HiddenProbeTest : public ProbeTest {
protected:
    void SetUp() override {
        if (!std::getenv("LUMORA_HIDDEN_EXTENSIONS")) GTEST_SKIP() << "runs with extensions hidden only";
        ProbeTest::SetUp();
    }
};

using GlCapabilitiesHiddenOldDriver = HiddenProbeTest;

// Longer names that begin with the hidden ones (GL_ARB_texture_cube_map_array, ...) stay listed
// and must not count. Without multitexture nothing is fetched, so entry points the platform
// cannot give do not fail the probe; the limits of what is missing are 1.
TEST_F(GlCapabilitiesHiddenOldDriver, ProbePassesWithFlagsClearAndLimitsAtOne) {
    ASSERT_FALSE(listed("GL_ARB_multitexture"));
    ASSERT_FALSE(listed("GL_ARB_texture_cube_map") || listed("GL_EXT_texture_cube_map"));
    ASSERT_TRUE(listed("GL_ARB_texture_cube_map_array"));
    fake::state.missingGlProcs = {"glActiveTextureARB", "glMultiTexCoord2fARB", "glMultiTexCoord3fvARB"};
    EXPECT_TRUE(probeGlCapabilities());
    EXPECT_FALSE(glCapabilities.entryPointMissing);
    EXPECT_FALSE(glCapabilities.hasMultitexture);
    EXPECT_FALSE(glCapabilities.hasCubeMap);
    EXPECT_FALSE(glCapabilities.hasEnvCombine);
    EXPECT_FALSE(glCapabilities.hasBgra);
    // Hidden from the list, but core in the version this driver reports.
    ASSERT_FALSE(listed("GL_SGIS_texture_edge_clamp") || listed("GL_EXT_texture_edge_clamp"));
    ASSERT_FALSE(listed("GL_EXT_separate_specular_color"));
    EXPECT_TRUE(glCapabilities.hasEdgeClamp);
    EXPECT_TRUE(glCapabilities.hasSeparateSpecular);
    EXPECT_EQ(glCapabilities.glActiveTextureARB, nullptr);
    EXPECT_EQ(glCapabilities.glMultiTexCoord3fvARB, nullptr);
    EXPECT_EQ(glCapabilities.maxTextureUnits, 1);
    EXPECT_EQ(glCapabilities.maxCubeMapSize, 1);
    EXPECT_GT(glCapabilities.maxTextureSize, 1);
}

// A flag found by an earlier probe of the same driver survives a probe that lacks it.
TEST_F(GlCapabilitiesHiddenOldDriver, EarlierFlagsSurviveTheProbe) {
    glCapabilities.hasCubeMap = true;
    EXPECT_TRUE(probeGlCapabilities());
    EXPECT_TRUE(glCapabilities.hasCubeMap);
    EXPECT_GE(glCapabilities.maxCubeMapSize, 64);  // queried again since the flag is set
}

// A driver past OpenGL 1.3 whose list omits multitexture, combine and cube maps still has
// them in its core: every flag from the version, the entry points by their core names (the
// extension's names are not there), the real limits.
using GlCapabilitiesHiddenCoreOnly = HiddenProbeTest;

TEST_F(GlCapabilitiesHiddenCoreOnly, MultitextureCombineAndCubeMapsFromTheVersion) {
    ASSERT_FALSE(listed("GL_ARB_multitexture"));
    ASSERT_FALSE(listed("GL_ARB_texture_env_combine"));
    ASSERT_FALSE(listed("GL_ARB_texture_cube_map") || listed("GL_EXT_texture_cube_map"));
    ASSERT_TRUE(versionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 1, 3));
    fake::state.missingGlProcs = {"glActiveTextureARB", "glMultiTexCoord2fARB", "glMultiTexCoord3fvARB"};
    ASSERT_TRUE(probeGlCapabilities());
    EXPECT_TRUE(glCapabilities.hasMultitexture);
    EXPECT_TRUE(glCapabilities.hasEnvCombine);
    EXPECT_TRUE(glCapabilities.hasCubeMap);
    EXPECT_EQ(reinterpret_cast<void*>(glCapabilities.glActiveTextureARB), platform::getGlProcAddress("glActiveTexture"));
    EXPECT_EQ(reinterpret_cast<void*>(glCapabilities.glMultiTexCoord3fvARB),
              platform::getGlProcAddress("glMultiTexCoord3fv"));
    EXPECT_GE(glCapabilities.maxTextureUnits, 2);
    EXPECT_GE(glCapabilities.maxCubeMapSize, 64);
}

// An OpenGL 1.1 driver that lists neither edge clamping nor separate specular colour has
// neither; its version is read from the driver, not assumed.
using GlCapabilitiesHiddenOpenGl11 = HiddenProbeTest;

TEST_F(GlCapabilitiesHiddenOpenGl11, NoEdgeClampOrSeparateSpecular) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    ASSERT_FALSE(versionAtLeast(version, 1, 2)) << version;
    ASSERT_FALSE(listed("GL_SGIS_texture_edge_clamp") || listed("GL_EXT_texture_edge_clamp"));
    EXPECT_TRUE(probeGlCapabilities());
    EXPECT_FALSE(glCapabilities.hasEdgeClamp);
    EXPECT_FALSE(glCapabilities.hasSeparateSpecular);
}

}  // namespace
