#pragma once
// Everything the player sees and hears, drawn and synthesised by our own code
// at start-up into engine::TextureLibrary, engine::SpriteLibrary and
// engine::AudioLibrary. Call GenerateAssets() before the first scene is built.
//
// Pictures (sprite name = texture name; pixels at pixelsPerUnit -> world
// units at scale 1; pivot (0.5, 0.5) unless given; "9-slice" sprites carry a
// border for Image::Type::Sliced):
//
//   brain1 .. brain4   128 x 128 @ 180  ~0.71 u   falling brains: pink happy,
//                                                 grey sleepy, rose angry, peach surprised
//   brainCrushed       128 x 128 @ 180  ~0.71 u   a splatted brain, same footprint
//   cannon              64 x 128 @ 128  0.5 x 1 u barrel pointing up; pivot (0.5, 0.22),
//                                                 the centre of the breech it turns on
//   cannonBase         128 x  80 @ 128  1 x 0.625 u  the carriage under the cannon
//   bullet              48 x  48 @ 160  0.3 u     near-white ball, made to be tinted
//   bulletCombo         72 x  72 @ 160  0.45 u    the same ball (0.3 u) in a glow
//   bullet1, bullet2    48 x  48 @ 160  0.3 u     bullet looks of the shop, made to be tinted: star, ring
//   bullet3             48 x  48 @ 160  0.3 u     bullet look in its own colours: a fireball
//   bulletCombo1 .. 3   72 x  72 @ 160  0.45 u    the same looks in the combo bullet's glow
//   wornFez, wornBandana, wornSombrero, wornTiara
//                      192 x 160 @ 100            named items for the menu's brain, drawn over
//                                                 brain1's 128 px frame from 32 px left of it and
//                                                 64 px above it
//   heart, heartEmpty   64 x  64 @ 128  0.5 u     a life, and a lost one
//   bomb, slowTime      64 x  64 @ 128  0.5 u     the two items (slowTime: hourglass)
//   coin, gem           64 x  64 @ 128  0.5 u     the two currencies
//   cross               64 x  64 @ 128  0.5 u     the miss marker (an X)
//   button             128 x  64 @ 100  9-slice, border 28 each side   orange, raised
//   buttonPressed      128 x  64 @ 100  9-slice, border 28 each side   orange, pushed in
//   buttonLight        128 x  64 @ 100  9-slice, border 28 each side   near-white, made to be tinted
//   buttonRound         96 x  96 @ 100  round orange button for icons
//   panel              128 x 128 @ 100  9-slice, border 40 each side   cream popup
//   barBack             64 x  32 @ 100  9-slice, border 15 each side   dark track of a bar
//   barFill             64 x  32 @ 100  9-slice, border 15 each side   near-white fill, made to be tinted
//   pauseIcon, playIcon, soundOn, soundOff, musicIcon, trophyIcon, helpIcon,
//   shareIcon, starIcon, giftIcon, cartIcon, gamesIcon, cameraIcon
//                       64 x  64 @ 100  white glyphs with a soft shadow, for buttonRound
//   white                4 x   4 @ 4    1 x 1 u   plain white, for tinted rectangles
//   dot                 32 x  32 @ 160  0.2 u     soft round particle, white
//   background         270 x 960 @ 48   5.625 x 20 u  play field, repeat = true; the
//                                                 picture repeats after half its height
//                                                 (one screen), so a scroll loops unseen
//   wall                32 x 256 @ 64   0.5 x 4 u repeat = true, tiles vertically
// Palette and style: see Art.cpp.
//
// Sounds (mono; cues at 44100 Hz, the music loops at MusicSampleRate(),
// 22050 Hz, which halves their synthesis time; the backend resamples):
//   standardMusicLoop  16 s, menu tune, 120 BPM, C major; loops without a seam
//   gameMusicLoop      13.7 s, game tune, 140 BPM, A minor; loops without a seam
//   clickS 0.07 s, shootS 0.2 s, crushS 0.32 s, loselifeS 0.45 s, buyS 0.55 s,
//   explosionS 1.1 s, winS 1.2 s, gameoverS 1.2 s: cues that start and end in silence

// Fills the libraries; a second call does nothing.
void GenerateAssets();
// The same in two steps, for a start without a second thread: everything the
// first frame needs (the pictures, and every sound named but still silent),
// then, once it shows and before the sound device opens, the sounds, one a
// call so no frame waits for them all (true while there is more to make).
void GenerateAssetsForFirstFrame();
bool FinishAssetsStep();
// Draws and synthesises everything again, replacing what the libraries hold
// (benchmarks; after a library was cleared).
void RegenerateAssets();
// The sample rate of the two music loops.
int MusicSampleRate();
