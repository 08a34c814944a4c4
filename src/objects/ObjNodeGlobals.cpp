/*
 * Holds the one shared creation record, zeroed at program start.
 */
#include "objects/ObjNode.h"

NewObjectDefinition gNewObjectDefinition;
