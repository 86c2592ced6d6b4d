// GlCapabilities: what the OpenGL driver of the current context offers, one process-wide
// record. The capability probe fills it at the start of every scene construction; everything
// else (texture upload, drawing modes, screenshot, warnings) only reads it. The flags are only
// ever set, never cleared, so they accumulate across probes of the same driver. The
// multitexture entry points are called only through this record.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

struct GlCapabilities {
    bool hasMultitexture = false;        // GL_ARB_multitexture
    bool hasTextureCompression = false;  // GL_ARB_texture_compression
    bool hasCubeMap = false;             // GL_ARB_texture_cube_map or GL_EXT_texture_cube_map
    bool hasEnvAdd = false;              // GL_ARB_texture_env_add
    bool hasEnvCombine = false;          // GL_ARB_texture_env_combine
    bool hasEnvDot3 = false;             // GL_ARB_texture_env_dot3
    bool hasBgra = false;                // GL_EXT_bgra
    bool hasSeparateSpecular = false;    // GL_EXT_separate_specular_color
    bool hasEdgeClamp = false;           // GL_EXT_texture_edge_clamp or GL_SGIS_texture_edge_clamp
    bool hasAnisotropic = false;         // GL_EXT_texture_filter_anisotropic
    bool hasGenerateMipmap = false;      // GL_SGIS_generate_mipmap
    int maxTextureSize = 0;              // GL_MAX_TEXTURE_SIZE, texels per side
    int maxTextureUnits = 0;             // GL_MAX_TEXTURE_UNITS_ARB with multitexture, else 1
    int maxCubeMapSize = 0;              // GL_MAX_CUBE_MAP_TEXTURE_SIZE_ARB with cube maps, else 1
    int maxAnisotropy = 0;               // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT when offered, else 1
    bool entryPointMissing = false;      // a multitexture entry point could not be fetched

    // Multitexture entry points, fetched only when hasMultitexture (null otherwise).
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
    PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
    PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
    PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
    PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
    PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
    PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
};

// The one record of the process.
extern GlCapabilities glCapabilities;
