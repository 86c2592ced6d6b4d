#include "support/GlStateSnapshot.h"

#include "platform/GlCapabilities.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>

namespace {

std::string onOff(GLenum capability) { return glIsEnabled(capability) ? "on" : "off"; }

std::string integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return std::to_string(value);
}

std::string enumValue(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return glEnumName(value);
}

// Joins the numbers with single spaces, so a colour reads "1 1 1 0.5". "%g" keeps six significant
// digits, so two values that differ only beyond those give the same text and count as unchanged.
std::string floats(const GLfloat* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", values[i] == 0.0f ? 0.0f : values[i]);  // no "-0"
        if (i) text += ' ';
        text += number;
    }
    return text;
}

// The 16 floats hold a whole matrix, the longest state read here. `count` must be the number of
// values GL writes for `name`, and no more than 16.
std::string floatValues(GLenum name, int count) {
    GLfloat values[16] = {};
    glGetFloatv(name, values);
    return floats(values, count);
}

// Texture environment belongs to the active texture unit, so the caller selects the unit first.
// The same holds for genMode.
std::string envValue(GLenum name) {
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return glEnumName(value);
}

std::string genMode(GLenum coord) {
    GLint value = 0;
    glGetTexGeniv(coord, GL_TEXTURE_GEN_MODE, &value);
    return glEnumName(value);
}

}  // namespace

GlStateScope glStateScopeOf(const GlCapabilities& capabilities) {
    GlStateScope scope;
    scope.multitexture = capabilities.hasMultitexture && capabilities.glActiveTextureARB;
    scope.units = scope.multitexture ? std::max(1, capabilities.maxTextureUnits) : 1;
    scope.cubeMaps = capabilities.hasCubeMap;
    scope.combine = capabilities.hasEnvCombine;
    scope.separateSpecular = capabilities.hasSeparateSpecular;
    scope.fogDistance = capabilities.hasFogDistance;
    return scope;
}

// A linear search in which the first entry of a name wins. The pointer refers into `values` and
// goes stale once that vector grows or is destroyed.
const std::string* GlStateSnapshot::find(const std::string& name) const {
    for (const auto& [key, value] : values) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::string GlStateSnapshot::operator[](const std::string& name) const {
    const std::string* value = find(name);
    return value ? *value : std::string();
}

GlStateSnapshot snapshotGlState(const GlStateScope& scope) {
    GlStateSnapshot s;
    const auto add = [&s](std::string name, std::string value) { s.values.emplace_back(std::move(name), std::move(value)); };
    const std::pair<GLenum, const char*> enables[] = {
        {GL_LIGHTING, "GL_LIGHTING"},       {GL_LIGHT0, "GL_LIGHT0"},
        {GL_DEPTH_TEST, "GL_DEPTH_TEST"},   {GL_BLEND, "GL_BLEND"},
        {GL_CULL_FACE, "GL_CULL_FACE"},     {GL_POLYGON_OFFSET_FILL, "GL_POLYGON_OFFSET_FILL"},
        {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"}, {GL_ALPHA_TEST, "GL_ALPHA_TEST"},
        {GL_NORMALIZE, "GL_NORMALIZE"},     {GL_FOG, "GL_FOG"},
        {GL_SCISSOR_TEST, "GL_SCISSOR_TEST"},
    };
    for (const auto& [capability, name] : enables) add(name, onOff(capability));
    add("GL_BLEND_SRC", enumValue(GL_BLEND_SRC));
    add("GL_BLEND_DST", enumValue(GL_BLEND_DST));
    add("GL_DEPTH_FUNC", enumValue(GL_DEPTH_FUNC));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    add("GL_DEPTH_WRITEMASK", depthMask ? "on" : "off");
    add("GL_CULL_FACE_MODE", enumValue(GL_CULL_FACE_MODE));
    add("GL_SHADE_MODEL", enumValue(GL_SHADE_MODEL));
    add("GL_POLYGON_OFFSET_FACTOR", floatValues(GL_POLYGON_OFFSET_FACTOR, 1));
    add("GL_POLYGON_OFFSET_UNITS", floatValues(GL_POLYGON_OFFSET_UNITS, 1));
    if (scope.separateSpecular) add("GL_LIGHT_MODEL_COLOR_CONTROL", enumValue(GL_LIGHT_MODEL_COLOR_CONTROL));
    add("GL_FOG_MODE", integer(GL_FOG_MODE));
    add("GL_FOG_DENSITY", floatValues(GL_FOG_DENSITY, 1));
    add("GL_FOG_COLOR", floatValues(GL_FOG_COLOR, 4));
    if (scope.fogDistance) add("GL_FOG_DISTANCE_MODE_NV", integer(GL_FOG_DISTANCE_MODE_NV));
    add("GL_PACK_ALIGNMENT", integer(GL_PACK_ALIGNMENT));
    add("GL_UNPACK_ALIGNMENT", integer(GL_UNPACK_ALIGNMENT));
    add("GL_CURRENT_COLOR", floatValues(GL_CURRENT_COLOR, 4));
    add("GL_MATRIX_MODE", enumValue(GL_MATRIX_MODE));
    add("GL_MODELVIEW_STACK_DEPTH", integer(GL_MODELVIEW_STACK_DEPTH));
    add("GL_PROJECTION_STACK_DEPTH", integer(GL_PROJECTION_STACK_DEPTH));
    add("GL_MODELVIEW_MATRIX", floatValues(GL_MODELVIEW_MATRIX, 16));
    add("GL_PROJECTION_MATRIX", floatValues(GL_PROJECTION_MATRIX, 16));

    GLint activeUnit = GL_TEXTURE0_ARB;
    if (scope.multitexture) {
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &activeUnit);
        add("GL_ACTIVE_TEXTURE", glEnumName(activeUnit));
        add("GL_CLIENT_ACTIVE_TEXTURE", enumValue(GL_CLIENT_ACTIVE_TEXTURE_ARB));
    }
    for (int unit = 0; unit < scope.units; ++unit) {
        if (scope.multitexture) glCapabilities.glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        const std::string u = "unit " + std::to_string(unit) + " ";
        add(u + "GL_TEXTURE_1D", onOff(GL_TEXTURE_1D));
        add(u + "GL_TEXTURE_2D", onOff(GL_TEXTURE_2D));
        if (scope.cubeMaps) add(u + "GL_TEXTURE_CUBE_MAP", onOff(GL_TEXTURE_CUBE_MAP_ARB));
        add(u + "GL_TEXTURE_BINDING_2D", integer(GL_TEXTURE_BINDING_2D));
        if (scope.cubeMaps) add(u + "GL_TEXTURE_BINDING_CUBE_MAP", integer(GL_TEXTURE_BINDING_CUBE_MAP_ARB));
        const std::pair<GLenum, const char*> generation[] = {
            {GL_TEXTURE_GEN_S, "GL_TEXTURE_GEN_S"}, {GL_TEXTURE_GEN_T, "GL_TEXTURE_GEN_T"},
            {GL_TEXTURE_GEN_R, "GL_TEXTURE_GEN_R"}, {GL_TEXTURE_GEN_Q, "GL_TEXTURE_GEN_Q"}};
        for (const auto& [capability, name] : generation) add(u + name, onOff(capability));
        add(u + "GL_S GL_TEXTURE_GEN_MODE", genMode(GL_S));
        add(u + "GL_T GL_TEXTURE_GEN_MODE", genMode(GL_T));
        add(u + "GL_R GL_TEXTURE_GEN_MODE", genMode(GL_R));
        add(u + "GL_TEXTURE_ENV_MODE", envValue(GL_TEXTURE_ENV_MODE));
        if (scope.combine) {
            const std::pair<GLenum, const char*> combine[] = {
                {GL_COMBINE_RGB_ARB, "GL_COMBINE_RGB"},     {GL_SOURCE0_RGB_ARB, "GL_SOURCE0_RGB"},
                {GL_OPERAND0_RGB_ARB, "GL_OPERAND0_RGB"},   {GL_SOURCE1_RGB_ARB, "GL_SOURCE1_RGB"},
                {GL_OPERAND1_RGB_ARB, "GL_OPERAND1_RGB"},   {GL_SOURCE2_RGB_ARB, "GL_SOURCE2_RGB"},
                {GL_OPERAND2_RGB_ARB, "GL_OPERAND2_RGB"},   {GL_COMBINE_ALPHA_ARB, "GL_COMBINE_ALPHA"},
                {GL_SOURCE0_ALPHA_ARB, "GL_SOURCE0_ALPHA"}, {GL_OPERAND0_ALPHA_ARB, "GL_OPERAND0_ALPHA"},
                {GL_SOURCE1_ALPHA_ARB, "GL_SOURCE1_ALPHA"}, {GL_OPERAND1_ALPHA_ARB, "GL_OPERAND1_ALPHA"},
                {GL_SOURCE2_ALPHA_ARB, "GL_SOURCE2_ALPHA"}, {GL_OPERAND2_ALPHA_ARB, "GL_OPERAND2_ALPHA"}};
            for (const auto& [setting, name] : combine) add(u + name, envValue(setting));
        }
        add(u + "GL_TEXTURE_STACK_DEPTH", integer(GL_TEXTURE_STACK_DEPTH));
    }
    if (scope.multitexture) glCapabilities.glActiveTextureARB(activeUnit);
    return s;
}

std::string brokenPromises(const GlStateSnapshot& before, const GlStateSnapshot& after,
                           const std::vector<StatePromise>& promises) {
    std::string broken;
    // Reports promises whose name matches nothing in `after`. The second loop walks the states,
    // not the promises, so a misspelt name would otherwise pass unnoticed.
    for (const StatePromise& promise : promises) {
        if (!after.find(promise.name)) broken += promise.name + ": promised " + promise.value + ", but no such state\n";
    }
    for (const auto& [name, value] : after.values) {
        // A state missing from `before` reads as an empty text here, so it shows up as changed
        // unless a promise covers it.
        const std::string was = before[name];
        // The first promise for a name decides; a second one for the same name has no effect. The
        // init-capture is needed because C++17 lambdas can't capture a structured binding
        // directly.
        const auto promise = std::find_if(promises.begin(), promises.end(),
                                          [&name = name](const StatePromise& p) { return p.name == name; });
        if (promise == promises.end()) {
            if (value != was) broken += name + ": before " + was + ", after " + value + " (promised unchanged)\n";
        } else if (fnmatch(promise->value.c_str(), value.c_str(), 0) != 0) {
            // Reached when the pattern fails. With flags 0 the star also spans blanks, so "1 1 1
            // *" accepts "1 1 1 0.5" but not "1 1 0 1". The characters *, ? and [ are special in a
            // promised value.
            broken += name + ": before " + was + ", after " + value + " (promised " + promise->value + ")\n";
        }
    }
    return broken;
}

// The first table entry with the number wins, whichever state it was read from: 0 gives "GL_ZERO"
// and 1 gives "GL_ONE", also where GL uses those numbers under other names.
std::string glEnumName(int value) {
    static const std::pair<int, const char*> names[] = {
        {GL_ZERO, "GL_ZERO"},
        {GL_ONE, "GL_ONE"},
        {GL_SRC_COLOR, "GL_SRC_COLOR"},
        {GL_ONE_MINUS_SRC_COLOR, "GL_ONE_MINUS_SRC_COLOR"},
        {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
        {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
        {GL_DST_ALPHA, "GL_DST_ALPHA"},
        {GL_ONE_MINUS_DST_ALPHA, "GL_ONE_MINUS_DST_ALPHA"},
        {GL_DST_COLOR, "GL_DST_COLOR"},
        {GL_ONE_MINUS_DST_COLOR, "GL_ONE_MINUS_DST_COLOR"},
        {GL_NEVER, "GL_NEVER"},
        {GL_LESS, "GL_LESS"},
        {GL_EQUAL, "GL_EQUAL"},
        {GL_LEQUAL, "GL_LEQUAL"},
        {GL_GREATER, "GL_GREATER"},
        {GL_NOTEQUAL, "GL_NOTEQUAL"},
        {GL_GEQUAL, "GL_GEQUAL"},
        {GL_ALWAYS, "GL_ALWAYS"},
        {GL_FRONT, "GL_FRONT"},
        {GL_BACK, "GL_BACK"},
        {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
        {GL_FLAT, "GL_FLAT"},
        {GL_SMOOTH, "GL_SMOOTH"},
        {GL_MODELVIEW, "GL_MODELVIEW"},
        {GL_PROJECTION, "GL_PROJECTION"},
        {GL_TEXTURE, "GL_TEXTURE"},
        {GL_MODULATE, "GL_MODULATE"},
        {GL_DECAL, "GL_DECAL"},
        {GL_BLEND, "GL_BLEND"},
        {GL_REPLACE, "GL_REPLACE"},
        {GL_ADD, "GL_ADD"},
        {GL_COMBINE_ARB, "GL_COMBINE"},
        {GL_ADD_SIGNED_ARB, "GL_ADD_SIGNED"},
        {GL_INTERPOLATE_ARB, "GL_INTERPOLATE"},
        {GL_SUBTRACT_ARB, "GL_SUBTRACT"},
        {GL_CONSTANT_ARB, "GL_CONSTANT"},
        {GL_PRIMARY_COLOR_ARB, "GL_PRIMARY_COLOR"},
        {GL_PREVIOUS_ARB, "GL_PREVIOUS"},
        {GL_OBJECT_LINEAR, "GL_OBJECT_LINEAR"},
        {GL_EYE_LINEAR, "GL_EYE_LINEAR"},
        {GL_SPHERE_MAP, "GL_SPHERE_MAP"},
        {GL_NORMAL_MAP_ARB, "GL_NORMAL_MAP"},
        {GL_REFLECTION_MAP_ARB, "GL_REFLECTION_MAP"},
        {GL_SINGLE_COLOR, "GL_SINGLE_COLOR"},
        {GL_SEPARATE_SPECULAR_COLOR, "GL_SEPARATE_SPECULAR_COLOR"},
    };
    for (const auto& [code, name] : names) {
        if (code == value) return name;
    }
    // Texture units are numbered in a row, so the difference is the unit: 0x84C1 - 0x84C0 gives
    // "GL_TEXTURE1". The range ends after 32 units; 0x84E0 already falls through to the hex text.
    if (value >= GL_TEXTURE0_ARB && value < GL_TEXTURE0_ARB + 32) return "GL_TEXTURE" + std::to_string(value - GL_TEXTURE0_ARB);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(value));
    return hex;
}
