// PoolSize: the size of the pool, in world units. The pool box is a cube centred on the origin;
// its walls, the camera's bounds, the water's extent across it and the floor the caustics light
// are all laid out by this one figure.
#pragma once

constexpr float poolHalfSize = 5.0f;  // half the box's edge: x, y and z span -5..5, the floor at y = -5
