// Where the sun stands: degrees from the zenith and of azimuth, as the settings file's `sun`
// key gives them, and the direction towards it in world coordinates. The azimuth is counted
// from -z (the front wall, which the camera faces at start) towards +x (the right wall):
// 0 over the front wall, 90 over the right, 180 over the back, 270 over the left.
#pragma once

#include "common/Vector3.h"

#include <cmath>
#include <cstdio>

// The lowest sun, degrees from the zenith: one lower lights next to nothing through the water.
constexpr float lowestSunZenith = 80.0f;

// The unit direction towards the sun.
inline Vector3 directionTowardsSun(float zenithDegrees, float azimuthDegrees) {
    constexpr float degree = 3.14159265f / 180.0f;
    const float height = zenithDegrees * degree, around = azimuthDegrees * degree;
    return Vector3(std::sin(height) * std::sin(around), std::cos(height), -std::sin(height) * std::cos(around));
}

// Reads the `sun` value, its blanks kept ("38.6 46.3"): two numbers, the first from 0 to
// lowestSunZenith, the second any, taken round to 0..360. False, leaving both as they were,
// for anything else.
inline bool parseSunValue(const char* spaced, float& zenith, float& azimuth) {
    float height = 0.0f, around = 0.0f;
    char rest = 0;
    if (std::sscanf(spaced, "%f %f %c", &height, &around, &rest) != 2) return false;
    if (!(height >= 0.0f && height <= lowestSunZenith) || !std::isfinite(around)) return false;
    zenith = height;
    azimuth = std::fmod(std::fmod(around, 360.0f) + 360.0f, 360.0f);
    return true;
}
