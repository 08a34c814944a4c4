// Blob shadows: a flat display-group node under its owner, lying on the terrain or on
// top of a shadow-catching object, shrinking as the owner rises.
#pragma once

struct ObjNode;

// Creates gShadowGLTextureName from ":Images:Shadow.tga" (once per view).
void MakeShadowTexture();

// Null when shadows are switched off in the preferences.
ObjNode* AttachShadowToObject(ObjNode* theNode, float scaleX, float scaleZ);

// Repositions the node's shadow under gCoord; called by UpdateObject.
void UpdateShadow(ObjNode* theNode);
