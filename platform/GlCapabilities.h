// The OpenGL capability probe: one process-wide record of the driver's extensions, size limits
// and multitexture entry points, filled by probeGlCapabilities() at every scene construction
// with the new context current. Everyone else only reads it. Entry points come through the
// platform seam (platform/Platform.h); what to do without an extension is left to the readers.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// Flags are only ever set, never cleared, so they accumulate across probes of one driver.
struct GlCapabilities {
    bool hasMultitexture = false;        // GL_ARB_multitexture, or core from OpenGL 1.3
    bool hasCubeMap = false;             // GL_ARB_texture_cube_map or GL_EXT_texture_cube_map, or core from 1.3
    bool hasEnvCombine = false;          // GL_ARB_texture_env_combine, or core from 1.3
    bool hasBgra = false;                // GL_EXT_bgra
    bool hasSeparateSpecular = false;    // GL_EXT_separate_specular_color, or core from OpenGL 1.2
    bool hasEdgeClamp = false;           // GL_EXT_texture_edge_clamp or GL_SGIS_texture_edge_clamp, or core from 1.2
    bool hasGenerateMipmap = false;      // GL_SGIS_generate_mipmap
    bool hasFogDistance = false;         // GL_NV_fog_distance: fog by the distance from the eye

    int maxTextureSize = 0;   // texels per side, GL_MAX_TEXTURE_SIZE (0 until probed)
    int maxTextureUnits = 1;  // GL_MAX_TEXTURE_UNITS_ARB with multitexture, else 1
    int maxCubeMapSize = 1;   // texels per face side with cube maps, else 1

    bool hasCoreMultitexture = false;  // OpenGL 1.3 or later: the entry points also by their core names
    bool entryPointMissing = false;  // the last fetch found an entry point missing

    // The multitexture entry points the drawing calls, fetched only with hasMultitexture (else
    // nullptr).
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
    PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
};

extern GlCapabilities glCapabilities;

// True when `name` is one whole name of the blank-separated `extensions` list (a name that is
// only the beginning of a longer one does not count). A null or empty list holds no name.
bool extensionListed(const char* extensions, const char* name);

// Sets the flag of every extension of interest that `extensions` lists (a flag with two names
// by either); flags already set stay set. A null list sets nothing. Touches no OpenGL state.
void readExtensionFlags(GlCapabilities& capabilities, const char* extensions);

// True when `version`, a GL_VERSION string ("major.minor[.release][ vendor text]"), names
// OpenGL major.minor or later. A null string or one that does not begin with a number does not.
bool versionAtLeast(const char* version, int major, int minor);

// Sets the flags of what OpenGL 1.2 made core (edge clamping, separate specular colour) when
// `version` names 1.2 or later, and of what 1.3 did (multitexture, texture-environment
// combine, cube maps; hasCoreMultitexture) from 1.3 on: a driver of that version need not list
// the extensions. Flags already set stay set; a null version sets nothing.
void readVersionFlags(GlCapabilities& capabilities, const char* version);

// Reads the current context's extension list and version, sets the flags of the names present
// and of what the version has in its core, queries the three limits and, with multitexture,
// fetches the three entry points (by the extension's names, else by the core names from 1.3
// on). Needs a current context. False only when the driver has multitexture (listed, or by
// its version) and an entry point cannot be fetched by either name.
bool probeGlCapabilities();
