#include "render/Matrix4.h"

#include <cmath>

namespace {

// Determinant of the 3x3 matrix left when row `row` and column `column` are struck out.
float minor3(const Matrix4& a, int row, int column) {
    int rows[3], columns[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row) rows[r++] = i;
        if (i != column) columns[c++] = i;
    }
    auto at = [&](int r, int c) { return a.m[4 * columns[c] + rows[r]]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

float cofactor(const Matrix4& a, int row, int column) {
    const float minor = minor3(a, row, column);
    return (row + column) % 2 == 0 ? minor : -minor;
}

}  // namespace

void Matrix4::setIdentity() {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix4::divideByScalar(float x) {
    const float reciprocal = 1.0f / x;
    for (float& element : m) element *= reciprocal;
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 product;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[4 * k + r] * b.m[4 * c + k];
            product.m[4 * c + r] = sum;
        }
    }
    return product;
}

Matrix4 inverse(const Matrix4& a) {
    // Adjugate: element (r, c) of the inverse is the cofactor of (c, r).
    Matrix4 adjugate;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) adjugate.m[4 * c + r] = cofactor(a, c, r);
    }
    // Expansion along the first row: elements 0, 4, 8, 12 with their cofactors, which are
    // the adjugate's first column.
    const float determinant = a.m[0] * adjugate.m[0] + a.m[4] * adjugate.m[1] +
                              a.m[8] * adjugate.m[2] + a.m[12] * adjugate.m[3];
    if (!std::isfinite(1.0f / determinant)) return Matrix4();
    adjugate.divideByScalar(determinant);
    return adjugate;
}
