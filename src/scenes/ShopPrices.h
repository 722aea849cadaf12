#pragma once
// What the shops charge, in coins.
namespace shop_prices {
// Set against what the level mode pays (bench/economy_bench): from level 1
// a good player has about 180 coins after five minutes and 450 after ten,
// so the first cannon upgrade comes after about five minutes of play and
// the first skill after about ten.
// Skills, bought once.
inline constexpr int kTurnCannon = 450;
inline constexpr int kHelpLine = 550;
inline constexpr int kBouncyProjectile = 700;
inline constexpr int kBiggerProjectile = 900;
// Items, each purchase one more: cheap, as the tutorial sends players here for them.
inline constexpr int kBomb = 30;
inline constexpr int kSlowTime = 30;
// Upgrades, per step.
inline constexpr int kShootSpeedStep = 200;
inline constexpr int kLoadTimeStep = 180;
inline constexpr int kBrainSpeedStep = 60;
inline constexpr int kLevel = 100;
// The item shop's remove-adverts offer, bought once.
inline constexpr int kRemoveAds = 500;
}  // namespace shop_prices
