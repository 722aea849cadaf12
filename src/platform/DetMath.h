#pragma once
// The maths library calls of the simulation, written here from + - * / and
// sqrt only, so the native and the browser build give the same bits (their C
// libraries round some inputs differently in the last bit). Rule code uses
// these and never std::sin and friends; Box2D's own sinf, cosf, sincosf and
// atan2f are routed here too (DetMathLibm.cpp). See docs/determinism.md.
//
// Each is worked in double and rounded once to float: within one ulp of the
// exact result, nearly always the correctly rounded one.
#include <cstdint>

namespace engine::dmath {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float* s, float* c);  // the same bits as Sin and Cos
float Atan2(float y, float x);
float Exp2(float x);
float Log2(float x);

// A digest of every function above over a fixed sweep of inputs: the same
// number in every build that computes them alike.
std::uint64_t SelfCheckHash();

}  // namespace engine::dmath
