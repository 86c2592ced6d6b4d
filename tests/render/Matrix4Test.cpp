#include "render/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Matrix4 fromColumns(const float (&elements)[16]) {
    Matrix4 matrix;
    for (int i = 0; i < 16; ++i) matrix.m[i] = elements[i];
    return matrix;
}

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// A view: a turn of 30 degrees about y, a tilt of 20 degrees about x, then a translation.
Matrix4 viewMatrix() {
    const float a = 0.5235988f, b = 0.3490659f;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const float turn[16] = {ca, 0, -sa, 0, 0, 1, 0, 0, sa, 0, ca, 0, 0, 0, 0, 1};
    const float tilt[16] = {1, 0, 0, 0, 0, cb, sb, 0, 0, -sb, cb, 0, 0, 0, 0, 1};
    Matrix4 view = multiply(fromColumns(tilt), fromColumns(turn));
    view.m[12] = 1.5f;
    view.m[13] = -2.0f;
    view.m[14] = -12.0f;
    return view;
}

TEST(Matrix4, DefaultIsIdentityAndSetIdentityRestoresIt) {
    Matrix4 matrix;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix.m[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0f : 0.0f);
    for (float& element : matrix.m) element = 7.0f;
    matrix.setIdentity();
    expectMatrixNear(matrix, Matrix4(), 0.0f);
}

TEST(Matrix4, DivideByScalarScalesEveryElement) {
    Matrix4 matrix = fromColumns({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    matrix.divideByScalar(4.0f);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(matrix.m[i], (i + 1) / 4.0f);
}

// Column-major convention: multiply(A, B) applies B first. A translation after a scaling keeps
// the translation; a scaling after a translation scales it.
TEST(Matrix4, ProductOrderFollowsColumnMajorConvention) {
    const Matrix4 translate = fromColumns({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    const Matrix4 scale = fromColumns({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    expectMatrixNear(multiply(translate, scale),
                     fromColumns({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}), 0.0f);
    expectMatrixNear(multiply(scale, translate),
                     fromColumns({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}), 0.0f);
}

TEST(Matrix4, ProductOfGeneralMatrices) {
    const Matrix4 b = fromColumns({2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 0, -1, 2, 1});
    const Matrix4 c = fromColumns({1, 0, 3, 1, -1, 2, 0, 1, 0, 1, 1, 1, 2, 1, 0, 1});
    expectMatrixNear(multiply(b, c), fromColumns({5, 0, 14, 1, -2, 4, 4, 1, 1, 2, 7, 1, 4, 4, 3, 1}), 0.0f);
}

// Known inverses: an unsymmetric integer matrix of determinant 1 (a transposed adjugate shows
// at once), and one of determinant 290 (the division by the determinant shows).
TEST(Matrix4, InverseOfKnownMatrices) {
    const Matrix4 unimodular = fromColumns({1, 2, -1, 0, 2, 5, 1, -2, 0, -1, -2, 3, -1, 0, 10, 0});
    expectMatrixNear(inverse(unimodular),
                     fromColumns({-130, 60, 40, -11, 59, -27, -18, 5, -13, 6, 4, -1, 11, -5, -3, 1}), 1e-3f);

    const Matrix4 general = fromColumns({4, 0, 1, 2, 1, 3, 1, 0, 0, 1, 5, -1, 2, 0, 1, 6});
    expectMatrixNear(inverse(general),
                     fromColumns({0.3000000f, 0.0137931f, -0.0413793f, -0.1068966f, -0.1000000f,
                                  0.3517241f, -0.0551724f, 0.0241379f, 0.0000000f, -0.0689655f,
                                  0.2068966f, 0.0344828f, -0.1000000f, 0.0068966f, -0.0206897f,
                                  0.1965517f}),
                     1e-6f);
}

// The use the renderer makes of it: a view's rotation part inverted is its transpose, and
// inverse(R) * M leaves only the eye offset.
TEST(Matrix4, InverseOfViewRotationIsItsTranspose) {
    const Matrix4 view = viewMatrix();
    Matrix4 rotation = view;
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    const Matrix4 inverted = inverse(rotation);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(inverted.m[4 * c + r], rotation.m[4 * r + c], 1e-6f);
    }
    expectMatrixNear(multiply(inverse(view), view), Matrix4(), 1e-5f);
    expectMatrixNear(multiply(view, inverse(view)), Matrix4(), 1e-5f);
}

// A singular matrix has no inverse; the identity keeps infinities away from OpenGL.
TEST(Matrix4, SingularMatrixGivesIdentity) {
    const Matrix4 repeatedColumn = fromColumns({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 1});
    Matrix4 zero;
    for (float& element : zero.m) element = 0.0f;
    expectMatrixNear(inverse(repeatedColumn), Matrix4(), 0.0f);
    expectMatrixNear(inverse(zero), Matrix4(), 0.0f);
}

}  // namespace
