#pragma once
// Where things are on the shooter's play field, in world units (camera at
// the origin, orthographic size 5, a 9:16 screen: 5.625 x 10 units).
namespace shooter_layout {

inline constexpr float kHalfWidth = 2.8125f;
inline constexpr float kWallThickness = 0.4f;
inline constexpr float kWallInset = 0.12f;   // how much of a side wall shows
inline constexpr float kCeilingY = 4.0f;     // under the top bar
inline constexpr float kCollectorTop = -5.25f;  // a brain is gone once it touches this
inline constexpr float kCannonFraction = 0.095f;  // screen height of the cannon's pivot
inline constexpr float kCannonY = -5 + 10 * kCannonFraction;
inline constexpr float kRailStart = 0.22f, kRailEnd = 0.78f;
inline constexpr float kHousingRadius = 0.75f;
inline constexpr float kMuzzleDistance = 0.7f;
inline constexpr float kBulletRadius = 0.15f, kComboBulletRadius = 0.225f;
inline constexpr float kBrainRadius = 0.3f;
inline constexpr float kBrainGravityScale = 0.02f;
// Light brains: the level's push sets most of their speed, so higher levels
// fall clearly faster. The drag then eases a slow brain more than a fast
// one: the first levels drift down gently, the late ones still rush.
inline constexpr float kBrainMass = 0.25f;
inline constexpr float kBrainDrag = 0.6f;
inline constexpr float kParkedY = 30;  // a new brain waits here until it is placed
inline constexpr int kBrainLayer = 8, kBulletLayer = 9;

}  // namespace shooter_layout
