// The C library's float sin, cos, sincos and atan2, answered by our own
// (platform/DetMath.h), so Box2D's step gives the same bits natively and in
// the browser. Natively libbox2d.so binds these names through the dynamic
// linker, where the executable's own definitions come first; in the browser
// Box2D is linked statically and these are found before libc's archive.
// This file is built as objects of its own and put on every link line that
// takes mmcore (see CMakeLists.txt): nothing in the game names these, so a
// static library's member would be left out.
//
// No <cmath> here: its declarations would clash with these definitions.
#include "platform/DetMath.h"

extern "C" {
__attribute__((visibility("default"))) float sinf(float x) { return engine::dmath::Sin(x); }
__attribute__((visibility("default"))) float cosf(float x) { return engine::dmath::Cos(x); }
__attribute__((visibility("default"))) void sincosf(float x, float* s, float* c) { engine::dmath::SinCos(x, s, c); }
__attribute__((visibility("default"))) float atan2f(float y, float x) { return engine::dmath::Atan2(y, x); }
}
