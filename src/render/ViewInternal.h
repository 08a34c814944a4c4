// Shared between the view source files.
#pragma once

#include "render/QD3DSupport.h"

// Camera matrices of a view without touching GL (look-at and perspective).
void QD3D_CalcCameraMatrices(const QD3DViewInfo* setupInfo, TQ3Matrix4x4* worldToView, TQ3Matrix4x4* viewToFrustum);

// Positions the fill lights under the current model-view.
void QD3D_SetFillLightPositions(const QD3DViewInfo* setupInfo);
