#pragma once
// Where things are in the tap mode, in world units (camera at the origin,
// orthographic size 5, a 9:16 screen: 5.625 x 10 units) and screen fractions.
namespace tap_layout {

inline constexpr float kHalfWidth = 2.8125f;
inline constexpr float kBrainSize = 0.9f;      // a brain's box, a fingertip and some
inline constexpr float kMarkerRadius = 0.35f;  // how far beside a brain a press may land
inline constexpr float kCreatorY = 5 + kBrainSize / 2;  // brains come in from above the top edge
inline constexpr float kItemRow = 0.06f;        // screen height of the item controls
inline constexpr float kBottomLineY = -5 + 10 * 0.125f;  // just over the item controls
// The items' areas reach from above the creator to below the bottom line.
inline constexpr float kAreaTop = kCreatorY + 1, kAreaBottom = kBottomLineY - 1;
inline constexpr float kParkedY = 30;  // a new brain or the unused marker waits here
inline constexpr int kBrainLayer = 8, kBackgroundLayer = 10;

}  // namespace tap_layout
