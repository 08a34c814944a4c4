// The play-area camera: a chase camera behind the player with adjustable distance
// and swivel, or the player's own eyes.
#pragma once

#include <cstdint>

inline constexpr int16_t CAMERA_SLOT = 3001;  // after every game object

enum : uint8_t {
    CAMERA_MODE_CHASE = 0,
    CAMERA_MODE_FIRST_PERSON = 1,
};

inline constexpr float CAMERA_MIN_DISTANCE = 110.0f;
inline constexpr float CAMERA_MAX_DISTANCE = 600.0f;

extern uint8_t gCameraMode;
extern float gCameraDistance;
extern float gCameraSwivel;
extern float gCameraLookAtSpeed;
extern float gCameraFromSpeed;
extern float gCameraHeightSpeed;
extern float gCameraLookAtHeight;
extern float gCameraHeightFactor;

void InitCamera();
void ResetCamera();
bool IsFirstPersonView();
