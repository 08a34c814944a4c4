/*
 * Checks matrix inversion and transposition, mostly through properties and not stored results: a
 * matrix times its inverse must give the identity in both orders. Affine and general matrices are
 * both covered, since they fail with different messages and so take different routes. In-place use
 * and the refusal of singular input are tested for each route.
 */
#include "MeshTestSupport.h"

#include "app/MathUtils.h"
#include "toolbox/Q3Matrix.h"

#include <cmath>

using MeshTest::ExpectError;

namespace {

TQ3Matrix4x4 Identity()
{
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// A tolerance of 0 asks for exact values, which suits input that involves no rounding.
void ExpectIdentity(const TQ3Matrix4x4& m, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(m.value[r][c], r == c ? 1.0f : 0.0f, tolerance) << r << "," << c;
}

void ExpectProductIsIdentity(const TQ3Matrix4x4& m)
{
    TQ3Matrix4x4 inverse, product;
    Q3Matrix4x4_Invert(&m, &inverse);
    Q3Matrix4x4_Multiply(&m, &inverse, &product);
    ExpectIdentity(product);
    Q3Matrix4x4_Multiply(&inverse, &m, &product);
    ExpectIdentity(product);
}

}  // namespace

TEST(MatrixInvert, IdentityInvertsToItself)
{
    TQ3Matrix4x4 m = Identity(), out;
    Q3Matrix4x4_Invert(&m, &out);
    ExpectIdentity(out, 0);
}

TEST(MatrixInvert, AffineTransformKeepsColumnThreeAndNegatesTranslation)
{
    TQ3Matrix4x4 m;
    // Scaling the rotation by 2.5 means that its inverse is no longer just its transpose, so a
    // shortcut that only transposes would fail.
    Q3Matrix4x4_SetRotate_XYZ(&m, 0.3f, -1.1f, 2.0f);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m.value[r][c] *= 2.5f;
    // The translation sits in row 3, as points are treated as row vectors.
    m.value[3][0] = 10;
    m.value[3][1] = -4;
    m.value[3][2] = 7;
    ExpectProductIsIdentity(m);

    TQ3Matrix4x4 inverse;
    Q3Matrix4x4_Invert(&m, &inverse);
    // These are compared exactly, because the last column of an affine inverse must not pick up
    // rounding errors.
    EXPECT_EQ(inverse.value[0][3], 0.0f);
    EXPECT_EQ(inverse.value[2][3], 0.0f);
    EXPECT_EQ(inverse.value[3][3], 1.0f);
    // The inverse maps the translated origin back to the origin.
    TQ3Point3D p = {10, -4, 7};
    // Input and output are the same point, so this also relies on the transform working in place.
    Q3Point3D_Transform(&p, &inverse, &p);
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
}

TEST(MatrixInvert, GeneralMatricesNeedingPivotingInvert)
{
    // A perspective-like matrix (column 3 not affine) with zeros on the diagonal.
    TQ3Matrix4x4 projective = {{{0, 2, 0, 0}, {1, 0, 0, 0}, {0, 0, 3, -1}, {0, 0, 4, 0}}};
    // The entry at [0][0] is 0, so elimination without a row swap would divide by zero at the
    // first step.
    ExpectProductIsIdentity(projective);
    TQ3Matrix4x4 dense = {{{4, 7, 2, 3}, {0, 5, 1, 9}, {3, 1, 8, 2}, {6, 2, 5, 7}}};
    ExpectProductIsIdentity(dense);
}

TEST(MatrixInvert, InPlaceMatchesSeparateOutput)
{
    TQ3Matrix4x4 affine;
    Q3Matrix4x4_SetRotate_XYZ(&affine, 1, 2, 3);
    affine.value[3][0] = 5;
    TQ3Matrix4x4 general = {{{4, 7, 2, 3}, {0, 5, 1, 9}, {3, 1, 8, 2}, {6, 2, 5, 7}}};
    // One matrix for each route. Results must be exactly equal, so writing the output must not
    // disturb input that is still to be read.
    for (TQ3Matrix4x4 m : {affine, general}) {
        TQ3Matrix4x4 separate, inPlace = m;
        Q3Matrix4x4_Invert(&m, &separate);
        EXPECT_EQ(Q3Matrix4x4_Invert(&inPlace, &inPlace), &inPlace);
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++)
                EXPECT_EQ(inPlace.value[r][c], separate.value[r][c]);
    }
}

TEST(MatrixInvert, SingularMatricesAreRefused)
{
    TQ3Matrix4x4 out;
    TQ3Matrix4x4 affineZeroRow = Identity();
    // The matrix remains affine, so the error comes from inverting its 3x3 part. The next one has
    // 4, 0, 8, 2 in column 3 and fails in the 4x4 code.
    affineZeroRow.value[1][1] = 0;
    ExpectError([&] { Q3Matrix4x4_Invert(&affineZeroRow, &out); }, "e3matrix3x3_invert: non-invertible matrix");

    TQ3Matrix4x4 generalZeroRow = {{{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {1, 0, 0, 2}}};
    ExpectError([&] { Q3Matrix4x4_Invert(&generalZeroRow, &out); }, "e3matrix4x4_invert: non-invertible matrix");

    // Row 1 is twice row 0. No row is zero, so only the calculation reveals that the matrix is
    // singular.
    TQ3Matrix3x3 rankTwo = {{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}};
    ExpectError([&] { e3matrix3x3_invert(&rankTwo); }, "e3matrix3x3_invert: non-invertible matrix");
}

TEST(MatrixInvert, ThreeByThreeInPlace)
{
    // The zero corners force row swaps. The reciprocals land mirrored: the 5 at [2][0] gives 0.2
    // at [0][2], and the 2 at [0][2] gives 0.5 at [2][0].
    TQ3Matrix3x3 m = {{{0, 0, 2}, {0, 4, 0}, {5, 0, 0}}};
    e3matrix3x3_invert(&m);
    EXPECT_FLOAT_EQ(m.value[0][2], 0.2f);
    EXPECT_FLOAT_EQ(m.value[1][1], 0.25f);
    EXPECT_FLOAT_EQ(m.value[2][0], 0.5f);
    EXPECT_EQ(m.value[0][0], 0.0f);
}

TEST(MatrixTranspose, SeparateAndInPlace)
{
    TQ3Matrix4x4 m;
    // Each entry gets a different value, so a misplaced one shows: the 1 at [0][1] must end up at
    // [1][0].
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m.value[r][c] = float(r * 4 + c);
    TQ3Matrix4x4 out;
    EXPECT_EQ(Q3Matrix4x4_Transpose(&m, &out), &out);
    // This call overwrites its input, so it has to come after the separate transpose.
    Q3Matrix4x4_Transpose(&m, &m);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(out.value[r][c], float(c * 4 + r));
            EXPECT_EQ(m.value[r][c], float(c * 4 + r));
        }
}
