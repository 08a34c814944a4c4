// The pieces the player's animation handlers are built from.
#pragma once

#include "objects/ObjNode.h"

// Turning, thrust, weapon selection, jumping and picking up, scaled by factor (1 on
// the ground, 0.3 in the air). Does nothing while the jetpack flies.
void DoPlayerGroundControls(ObjNode* theNode, float factor);
void DoPlayerAirControls(ObjNode* theNode);

void ApplyPlayerFriction(ObjNode* theNode, float friction);
void ApplyFrictionAndGravity(ObjNode* theNode, float friction);
void MovePlayerOnGround(ObjNode* theNode);
void MovePlayerJetpack(ObjNode* theNode);

void UpdateJetpack(ObjNode* theNode);
// Forgets the jet sound channel and the exhaust smoke's timer; at the start of a game.
void ResetJetpack();
// Forgets the running dust's timer; at the start of a game.
void ResetRunningDust();

void DoPlayerCollisions(ObjNode* theNode);
void UpdatePlayer(ObjNode* theNode);
void KillPlayer(ObjNode* theNode);

void ThrowHeldObject(ObjNode* theNode);
void PickUpObject(ObjNode* theNode, int joint);  // the first carriable object within reach of the joint
void ResetShield();  // forgets the shield; at the start of a game
void ResetHotGround();  // forgets the smoke of the last game's hot ground; at the start of a game
void RunPlayerHandler(ObjNode* theNode);  // the handler of the active animation
