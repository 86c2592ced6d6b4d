#include "scene/StartSettings.h"

#include "image/Texture.h"
#include "scene/Scene.h"
#include "scene/SettingsMenus.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A slider's key: the menu row's range, both ends included.
struct SliderKey {
    const char* key;
    float Scene::*field;
    SliderRange range;
};
const SliderKey sliderKeys[] = {
    {"raindropsPerSecond", &Scene::raindropsPerSecond, raindropsRange},
    {"amplitude", &Scene::dropAmplitude, amplitudeRange},
    {"wavelength", &Scene::dropWavelength, wavelengthRange},
    {"damping", &Scene::dampingPercent, dampingRange},
    {"speed", &Scene::velocityChange, velocityChangeRange},
};

// A choice list's key whose choices are valued 0 to `last`.
struct ChoiceKey {
    const char* key;
    int Scene::*field;
    int last;
};
const ChoiceKey choiceKeys[] = {
    {"drawMode", &Scene::drawMode, DrawReflectionRefraction},
    {"fresnelFormula", &Scene::fresnelFormula, lastFresnelFormula},
};

// The value as the user wrote it, without the line end, for the line on standard error.
std::string shown(const char* value) {
    std::string text;
    for (const char* c = value; *c; ++c)
        if (static_cast<unsigned char>(*c) >= ' ') text += *c;
    return text;
}

void passOver(const char* key, const char* value, const char* path, const std::string& why) {
    std::fprintf(stderr, "lumora: %s = %s in %s %s; the start value stays\n", key, shown(value).c_str(),
                 fullPath(path).c_str(), why.c_str());
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

bool decimalValue(const char* value, double& number) {
    const char* c = value;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    double whole = 0.0, scale = 1.0;
    bool digits = false;
    for (; *c >= '0' && *c <= '9'; ++c, digits = true) whole = whole * 10.0 + (*c - '0');
    if (*c == '.') {
        for (++c; *c >= '0' && *c <= '9'; ++c, digits = true) {
            scale /= 10.0;
            whole += (*c - '0') * scale;
        }
    }
    // Only a line end may follow (a carriage return): "1e9" or "0.5x" is no number here.
    while (*c && static_cast<unsigned char>(*c) < ' ') ++c;
    if (!digits || *c) return false;
    number = negative ? -whole : whole;
    return true;
}

bool applyStartSetting(Scene& scene, const char* key, const char* value, const char* path) {
    double read = 0.0;
    const bool isNumber = decimalValue(value, read);
    for (const SliderKey& slider : sliderKeys) {
        if (std::strcmp(key, slider.key) != 0) continue;
        if (!isNumber) {
            passOver(key, value, path, "is not a number");
        } else if (!(read >= slider.range.min && read <= slider.range.max)) {
            passOver(key, value, path, "is outside " + number(slider.range.min) + " to " + number(slider.range.max));
        } else {
            scene.*slider.field = static_cast<float>(read);
        }
        return true;
    }
    for (const ChoiceKey& choice : choiceKeys) {
        if (std::strcmp(key, choice.key) != 0) continue;
        if (!isNumber || read < 0 || read > choice.last || read != std::floor(read)) {
            passOver(key, value, path, "is not a whole number from 0 to " + std::to_string(choice.last));
        } else {
            scene.*choice.field = static_cast<int>(read);
        }
        return true;
    }
    if (std::strcmp(key, "gridDivision") == 0) {
        if (!isNumber || read < 0 || read > largestGridDivision || gridChoiceIndex(static_cast<int>(read)) < 0 ||
            read != std::floor(read)) {
            passOver(key, value, path, "is none of the menu's divisions (10 to 100 by 10, 120 to 200 by 20, 250, 300, 400, 500)");
        } else {
            scene.gridDivision = static_cast<int>(read);
        }
        return true;
    }
    return false;
}
