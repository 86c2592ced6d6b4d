// Fixed-function state read back as named values, to check what a drawing routine promises to
// leave: every enable the program uses (lighting, depth test, blending, culling, polygon offset,
// colour material, texture targets and coordinate generation per unit), the active and client
// texture units, each unit's environment (mode and combine settings) and bound 2-D and cube-map
// textures, the generation modes, blend and depth functions, the depth mask, the matrix mode,
// the depth of every matrix stack (the texture stack per unit), the model-view and projection
// matrices and the current colour. Values are short texts ("on", "GL_SRC_ALPHA", "1 1 1 1"),
// so that a difference reads as it is. Needs a current context; changes no state (the active
// unit is put back after the per-unit queries).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct GlCapabilities;

// What the driver has, and so what may be asked: cube-map state only with cube maps, combine
// settings only with env_combine, units above 0 only with multitexture.
struct GlStateScope {
    int units = 1;
    bool cubeMaps = false;
    bool combine = false;
    bool multitexture = false;
    bool separateSpecular = false;
    bool fogDistance = false;  // GL_NV_fog_distance: its distance mode is fog state too
};
GlStateScope glStateScopeOf(const GlCapabilities& capabilities);

struct GlStateSnapshot {
    std::vector<std::pair<std::string, std::string>> values;  // name, value, in a fixed order

    // The value of `name`, or null when the snapshot has no such state.
    const std::string* find(const std::string& name) const;
    // The value of `name`; an empty text when there is none.
    std::string operator[](const std::string& name) const;
};

// Reads every state of the scope. Per-unit names start with "unit <n> ".
GlStateSnapshot snapshotGlState(const GlStateScope& scope);

// The value a routine promises to leave one state at: a shell pattern over the value text
// ("*" anything, "1 1 1 *" white with any alpha, or the exact text).
struct StatePromise {
    std::string name;
    std::string value;
};

// Every state whose value after breaks the promises: a promised state must match its pattern,
// any other must be as before. One line per broken state: "<name>: before <v>, after <v>
// (promised <p>)" or "(promised unchanged)"; a promise naming no state of the snapshot is a line
// too. Empty when all promises hold.
std::string brokenPromises(const GlStateSnapshot& before, const GlStateSnapshot& after,
                           const std::vector<StatePromise>& promises);

// A GL enum value as the snapshot writes it ("GL_SRC_ALPHA", "GL_TEXTURE1"); an unknown one
// in hex.
std::string glEnumName(int value);
