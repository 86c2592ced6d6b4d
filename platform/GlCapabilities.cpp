#include "platform/GlCapabilities.h"

#include "platform/Platform.h"

#include <cstring>

GlCapabilities glCapabilities;

bool extensionListed(const char* extensions, const char* name) {
    if (!extensions || !name) return false;
    const std::size_t nameLength = std::strlen(name);
    if (nameLength == 0) return false;
    // Walk the list name by name; only a name of exactly this length and text matches.
    const char* cursor = extensions;
    while (*cursor) {
        while (*cursor == ' ' || *cursor == '\n') ++cursor;
        const char* end = cursor;
        while (*end && *end != ' ' && *end != '\n') ++end;
        const std::size_t length = static_cast<std::size_t>(end - cursor);
        if (length == nameLength && std::strncmp(cursor, name, length) == 0) return true;
        cursor = end;
    }
    return false;
}

namespace {

// Sets `flag` when the list holds `name`; never clears it.
void markIfListed(bool& flag, const char* extensions, const char* name) {
    if (extensionListed(extensions, name)) flag = true;
}

}  // namespace

void readExtensionFlags(GlCapabilities& caps, const char* extensions) {
    markIfListed(caps.hasMultitexture, extensions, "GL_ARB_multitexture");
    markIfListed(caps.hasCubeMap, extensions, "GL_ARB_texture_cube_map");
    markIfListed(caps.hasCubeMap, extensions, "GL_EXT_texture_cube_map");
    markIfListed(caps.hasEnvCombine, extensions, "GL_ARB_texture_env_combine");
    markIfListed(caps.hasBgra, extensions, "GL_EXT_bgra");
    markIfListed(caps.hasSeparateSpecular, extensions, "GL_EXT_separate_specular_color");
    markIfListed(caps.hasEdgeClamp, extensions, "GL_EXT_texture_edge_clamp");
    markIfListed(caps.hasEdgeClamp, extensions, "GL_SGIS_texture_edge_clamp");
    markIfListed(caps.hasGenerateMipmap, extensions, "GL_SGIS_generate_mipmap");
    markIfListed(caps.hasFogDistance, extensions, "GL_NV_fog_distance");
}

bool versionAtLeast(const char* version, int major, int minor) {
    if (!version) return false;
    // Digits, a point, digits: anything after the minor number (a release, vendor text) is
    // not looked at. Large numbers stop growing rather than overflow.
    const auto number = [](const char*& cursor, int& value) {
        if (*cursor < '0' || *cursor > '9') return false;
        value = 0;
        for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
            if (value < 100000) value = value * 10 + (*cursor - '0');
        }
        return true;
    };
    const char* cursor = version;
    int foundMajor = 0, foundMinor = 0;
    if (!number(cursor, foundMajor) || *cursor++ != '.' || !number(cursor, foundMinor)) return false;
    return foundMajor > major || (foundMajor == major && foundMinor >= minor);
}

void readVersionFlags(GlCapabilities& caps, const char* version) {
    if (!versionAtLeast(version, 1, 2)) return;
    caps.hasEdgeClamp = true;
    caps.hasSeparateSpecular = true;
    if (!versionAtLeast(version, 1, 3)) return;
    // 1.3 took multitexture, texture-environment combine and cube maps into the core with the
    // same enumerants; some drivers of that version no longer list the extensions.
    caps.hasMultitexture = true;
    caps.hasEnvCombine = true;
    caps.hasCubeMap = true;
    caps.hasCoreMultitexture = true;
}

namespace {

int queryInteger(GLenum limit) {
    GLint value = 0;
    glGetIntegerv(limit, &value);
    return value;
}

void queryLimits(GlCapabilities& caps) {
    caps.maxTextureSize = queryInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxTextureUnits = caps.hasMultitexture ? queryInteger(GL_MAX_TEXTURE_UNITS_ARB) : 1;
    caps.maxCubeMapSize = caps.hasCubeMap ? queryInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE_ARB) : 1;
}

// Stores the entry point `name` in `function` (the extension's name; with multitexture in the
// core, the core name where the driver has no function of the extension's name, the two
// being the same function); an empty one marks the record.
template <typename Function>
void fetch(GlCapabilities& caps, Function& function, const char* name, const char* coreName) {
    function = reinterpret_cast<Function>(platform::getGlProcAddress(name));
    if (!function && caps.hasCoreMultitexture) function = reinterpret_cast<Function>(platform::getGlProcAddress(coreName));
    if (!function) caps.entryPointMissing = true;
}

void fetchMultitextureEntryPoints(GlCapabilities& caps) {
    fetch(caps, caps.glActiveTextureARB, "glActiveTextureARB", "glActiveTexture");
    fetch(caps, caps.glMultiTexCoord2fARB, "glMultiTexCoord2fARB", "glMultiTexCoord2f");
    fetch(caps, caps.glMultiTexCoord3fvARB, "glMultiTexCoord3fvARB", "glMultiTexCoord3fv");
}

}  // namespace

bool probeGlCapabilities() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    readExtensionFlags(glCapabilities, extensions);
    readVersionFlags(glCapabilities, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    queryLimits(glCapabilities);
    glCapabilities.entryPointMissing = false;
    if (glCapabilities.hasMultitexture) fetchMultitextureEntryPoints(glCapabilities);
    return !glCapabilities.entryPointMissing;
}
