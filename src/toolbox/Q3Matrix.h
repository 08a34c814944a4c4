// Matrix inversion and transposition (row-vector convention, see Q3Types.h).
#pragma once

#include "toolbox/Q3Types.h"

// Writes the inverse of in to out (which may be in) and returns out. Affine matrices
// invert their 3x3 part and translation separately. Singular matrices fail with a
// runtime error.
TQ3Matrix4x4* Q3Matrix4x4_Invert(const TQ3Matrix4x4* in, TQ3Matrix4x4* out);

// Writes the transpose of in to out (which may be in) and returns out.
TQ3Matrix4x4* Q3Matrix4x4_Transpose(const TQ3Matrix4x4* in, TQ3Matrix4x4* out);

// In-place Gauss-Jordan inversion with full pivoting.
void e3matrix3x3_invert(TQ3Matrix3x3* matrix);
void e3matrix4x4_invert(TQ3Matrix4x4* matrix);
