/*
 * Inverts and transposes matrices in single precision. Q3Matrix4x4_Invert first copies its input
 * to out, then looks at the last column to choose between a full 4x4 elimination and a 3x3
 * inversion plus a recomputed translation. Both sizes share one elimination template that
 * overwrites its argument and throws when no usable pivot is left. After such a throw, out does
 * not hold an inverse, and with in equal to out the input may be lost as well.
 */
#include "toolbox/Q3Matrix.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Gauss-Jordan elimination with full pivoting, in place (Numerical Recipes' gaussj
// without right-hand sides).
template <int N>
void InvertInPlace(float (&a)[N][N], const char* nonInvertibleMessage)
{
    bool used[N] = {};
    int pivotRows[N];
    int pivotCols[N];

    for (int i = 0; i < N; i++) {
        // Starts below zero so that an all-zero remainder still picks an entry and is then
        // rejected. NaN entries lose each comparison, so a remainder of nothing but NaN leaves -1
        // and is rejected too.
        float best = -1.0f;
        int row = 0, col = 0;
        for (int j = 0; j < N; j++) {
            if (used[j])
                continue;
            for (int k = 0; k < N; k++) {
                if (used[k])
                    continue;
                float magnitude = std::fabs(a[j][k]);
                if (magnitude > best) {
                    best = magnitude;
                    row = j;
                    col = k;
                }
            }
        }
        if (!(best > 0.0f))
            throw std::runtime_error(nonInvertibleMessage);

        // One flag retires both row and column, because the swap below moves the pivot onto the
        // diagonal at [col][col].
        used[col] = true;
        if (row != col) {
            for (int k = 0; k < N; k++)
                std::swap(a[row][k], a[col][k]);
        }
        pivotRows[i] = row;
        pivotCols[i] = col;

        float pivot = a[col][col];
        // Putting 1 here before dividing leaves 1/pivot in the cell (pivot 4 gives 0.25), which
        // lets the inverse grow in the same storage as the matrix.
        a[col][col] = 1.0f;
        for (int k = 0; k < N; k++)
            a[col][k] /= pivot;

        for (int r = 0; r < N; r++) {
            if (r == col)
                continue;
            float factor = a[r][col];
            // Cleared first for the same reason: the subtraction then leaves -factor/pivot, the
            // inverse's entry, in this cell.
            a[r][col] = 0.0f;
            for (int k = 0; k < N; k++)
                a[r][k] -= factor * a[col][k];
        }
    }

    // Row swaps made during elimination appear as column swaps in the inverse, and must be undone
    // last to first.
    for (int i = N - 1; i >= 0; i--) {
        if (pivotRows[i] != pivotCols[i]) {
            for (int r = 0; r < N; r++)
                std::swap(a[r][pivotRows[i]], a[r][pivotCols[i]]);
        }
    }
}

// The comparison is exact; a column that is off by rounding just takes the general 4x4 path.
bool IsAffine(const TQ3Matrix4x4& m)
{
    return m.value[0][3] == 0.0f && m.value[1][3] == 0.0f && m.value[2][3] == 0.0f && m.value[3][3] == 1.0f;
}

}  // namespace

void e3matrix3x3_invert(TQ3Matrix3x3* matrix)
{
    InvertInPlace<3>(matrix->value, "e3matrix3x3_invert: non-invertible matrix");
}

void e3matrix4x4_invert(TQ3Matrix4x4* matrix)
{
    InvertInPlace<4>(matrix->value, "e3matrix4x4_invert: non-invertible matrix");
}

TQ3Matrix4x4* Q3Matrix4x4_Invert(const TQ3Matrix4x4* in, TQ3Matrix4x4* out)
{
    if (in != out)
        *out = *in;

    if (!IsAffine(*out)) {
        e3matrix4x4_invert(out);
        return out;
    }

    TQ3Matrix3x3 rotation;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            rotation.value[r][c] = out->value[r][c];
    e3matrix3x3_invert(&rotation);

    // Saved because the loop below overwrites row 3 while still needing all three values. The new
    // translation is -t times the inverted 3x3 part: scale 2 with tx = 4 gives -(4 * 0.5) = -2, so
    // x = 1 maps to 6 and back to 6 * 0.5 - 2 = 1.
    const float tx = out->value[3][0], ty = out->value[3][1], tz = out->value[3][2];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            out->value[r][c] = rotation.value[r][c];
    for (int j = 0; j < 3; j++)
        out->value[3][j] = -(tx * rotation.value[0][j] + ty * rotation.value[1][j] + tz * rotation.value[2][j]);
    // Column 3 stays (0, 0, 0, 1).
    return out;
}

TQ3Matrix4x4* Q3Matrix4x4_Transpose(const TQ3Matrix4x4* in, TQ3Matrix4x4* out)
{
    if (in == out) {
        // Visits only cells above the diagonal, so each pair is swapped once; covering the full
        // square would swap them back.
        for (int r = 0; r < 4; r++)
            for (int c = r + 1; c < 4; c++)
                std::swap(out->value[r][c], out->value[c][r]);
        return out;
    }
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            out->value[r][c] = in->value[c][r];
    return out;
}
