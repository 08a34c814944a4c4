// System/gamecontrollerdb.txt: mappings in SDL's format for a few common pads, so that
// they work even with an SDL build whose own database lacks them.
#include "writers/ContentPack.h"

namespace Content {

// Returns the text of a mapping file as one constant string, which the compiler joins from
// adjacent literals. A pad takes a single output line: device id, name, control:binding pairs,
// then the platform it applies to. Only the last piece of a mapping ends in a newline; one added
// earlier would cut the entry in two.
std::string MakeControllerDatabase()
{
    // In a binding, b is a button index, a an axis, and h0.N hat 0 with direction bit N: 1 up, 2
    // right, 4 down, 8 left. Indices differ between entries, so bindings can't be copied blindly:
    // the PS4 line has x on b3 and y on b2, and the XInput line, which binds no guide button, has
    // the stick clicks on b8 and b9.
    return "# Game controller mappings for Gorvalix, in SDL's gamecontrollerdb format:\n"
           "# GUID,name,button:binding,...,platform:<OS>,\n"
           "# SDL's built-in mappings still apply to pads not listed here.\n"
           "\n"
           "# Xbox 360 wired pad\n"
           "030000005e0400008e02000010010000,Xbox 360 Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
           "dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,"
           "rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n"
           "# Xbox One pad over USB\n"
           "030000005e040000ea02000001030000,Xbox One Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
           "dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,"
           "rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n"
           "# DualShock 4\n"
           "030000004c050000cc09000011810000,PS4 Controller,a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,"
           "dpright:h0.2,dpup:h0.1,guide:b10,leftshoulder:b4,leftstick:b11,lefttrigger:a2,leftx:a0,lefty:a1,"
           "rightshoulder:b5,rightstick:b12,righttrigger:a5,rightx:a3,righty:a4,start:b9,x:b3,y:b2,platform:Linux,\n"
           "# Logitech F310 in XInput mode\n"
           "030000006d0400001dc2000014400000,Logitech F310 Gamepad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
           "dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,"
           "rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n"
           "# Windows pads through XInput\n"
           "xinput,XInput Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,"
           "leftshoulder:b4,leftstick:b8,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b9,"
           "righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,\n";
}

}  // namespace Content
