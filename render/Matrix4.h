// Matrix4: a 4x4 matrix of 32-bit floats in OpenGL's column-major layout, so it goes to and
// from glGetFloatv / glLoadMatrixf / glMultMatrixf unchanged. Used once per frame by the
// world-aligned eye space of the reflection modes (a view rotation, its inverse, a product).
// Plain value type (copying is the copy operation); no OpenGL in here.
#pragma once

struct Matrix4 {
    // Element 4 * c + r is row r of column c; 12, 13, 14 hold the translation, 15 the
    // homogeneous 1 of an affine matrix.
    float m[16];

    // The identity.
    Matrix4() { setIdentity(); }

    void setIdentity();
    // Every element multiplied by 1 / x. x must not be 0.
    void divideByScalar(float x);
};

// A * B in column-major convention: element 4c + r of the result is the sum over k of
// A[4k + r] * B[4c + k] (B applied first to a column vector).
Matrix4 multiply(const Matrix4& a, const Matrix4& b);

// The inverse by cofactors: the transposed cofactor matrix divided by the determinant, the
// determinant expanded along the first row. A singular matrix (determinant 0, or so small
// that its reciprocal overflows) has no inverse; it gives the identity, so that nothing
// infinite ever reaches OpenGL.
Matrix4 inverse(const Matrix4& a);
