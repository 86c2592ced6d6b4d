// The start values of the settings that decide the first look, read from the settings file at
// every scene build: the drawing mode, the Fresnel formula, the rain, the drops' amplitude and
// wavelength, the damping, the speed and the grid division. Each key takes the values its menu
// row offers; any other value is named on standard error and passed over, so the start value
// stays. The scene's pass over the file hands each line here; the menus then start from the
// fields as this left them. Depends on the scene's fields and the menus' grid choices.
#pragma once

class Scene;

// Applies one line of the settings file (key compared exactly, case included) to the scene's
// start values. False when `key` is none of the start keys; true otherwise, whether or not the
// value was taken. `path` names the file in the line on standard error.
bool applyStartSetting(Scene& scene, const char* key, const char* value, const char* path);

// The value as a decimal number (an optional sign, digits, an optional point and digits, then
// nothing but control characters such as a carriage return) into `number`; false otherwise.
bool decimalValue(const char* value, double& number);
