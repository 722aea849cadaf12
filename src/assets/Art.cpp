// The game's pictures, drawn at start-up. One cartoon style throughout: a
// deep plum outline around every shape, light from the top left, soft drop
// shadows.
//
// Palette (sRGB hex):
//   ink      #2E1A47               outlines, pupils; shadows at low alpha
//   pink     #FF9EC4 #FFD6E6 #E0679A   brain1 and the splat (base, light, fold)
//   grey     #C9C3E3 #F2EFFB #8E86B8   brain2
//   rose     #FF7BA9 #FFC4D9 #C9437A   brain3
//   peach    #FFB59A #FFE3D6 #D9785A   brain4
//   orange   #FF9F1C #FFC25C #D96F00   buttons
//   gold     #FFD23F #FFF09E #E09A12   coin, cannon bands, sand, sparks
//   red      #FF4D5E #FF8A96 #C81D3A   hearts, the miss cross
//   blue     #4D7CFE #9DB8FF #2F4FC9   cannon
//   cyan     #4FD8FF #C2F3FF #1C93C9   gem, hourglass glass
//   cream    #FFF4E0 #F3DFC1           panels
//   violet   #5B4BC4 #7B6BE0 #3E3191   background, walls
//   wood     #C9773C #E8A062 #8A4A22   the cannon's carriage
// Bullets, the bar fill, icons, "white" and "dot" are white or near-white
// because the game tints them.
#include "assets/Art.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "assets/Canvas.h"
#include "platform/Compat.h"
#include "platform/Render.h"

namespace assets {
namespace {

// What one drawing step made, while steps run side by side: added to the
// libraries afterwards in the steps' own order, so the libraries end as if
// drawn one after the other.
struct Drawn {
    // Both lists keep the order in which the step added things, and GenerateArt later empties them
    // into the libraries, textures before sprites within a step.
    std::vector<engine::Texture> textures;
    std::vector<engine::Sprite> sprites;
};
// Null means that AddTexture and AddSprite write straight to the libraries. GenerateArt points it
// at one step's Drawn while that step runs. Being thread_local, it gives each worker its own
// target, so the buffers need no lock.
thread_local Drawn* drawing = nullptr;

// Drawing steps have to add through here and AddSprite. A direct call to the library from a step
// would run at the same time as the other workers and make the library's order depend on timing.
void AddTexture(engine::Texture t) {
    if (drawing) drawing->textures.push_back(std::move(t));
    else engine::TextureLibrary::Add(std::move(t));
}

constexpr Rgba kInk = Hex(0x2E1A47);
constexpr Rgba kWhite = Hex(0xFFFFFF);
constexpr Rgba kShadow = Hex(0x2E1A47, 0.35f);

constexpr Rgba kOrange = Hex(0xFF9F1C), kOrangeLight = Hex(0xFFC25C), kOrangeDark = Hex(0xD96F00);
constexpr Rgba kGold = Hex(0xFFD23F), kGoldLight = Hex(0xFFF09E), kGoldDark = Hex(0xE09A12);
constexpr Rgba kRed = Hex(0xFF4D5E), kRedLight = Hex(0xFF8A96), kRedDark = Hex(0xC81D3A);
constexpr Rgba kBlue = Hex(0x4D7CFE), kBlueLight = Hex(0x9DB8FF), kBlueDark = Hex(0x2F4FC9);
constexpr Rgba kCyan = Hex(0x4FD8FF), kCyanLight = Hex(0xC2F3FF), kCyanDark = Hex(0x1C93C9);
constexpr Rgba kCream = Hex(0xFFF4E0), kCreamDark = Hex(0xF3DFC1);
constexpr Rgba kViolet = Hex(0x5B4BC4), kVioletLight = Hex(0x7B6BE0), kVioletDark = Hex(0x3E3191);
constexpr Rgba kWood = Hex(0xC9773C), kWoodLight = Hex(0xE8A062), kWoodDark = Hex(0x8A4A22);

// Small deterministic source for the jitter of folds and splats.
struct Jitter {
    // Must not be zero: the shifts and xors in Next turn zero into zero, so every later number
    // would be 0 as well. The seeds used here all give a non-zero start.
    std::uint32_t s;
    float Next() {  // 0..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2 to the
        // 24th gives 0 up to 16777215/16777216, so 1 itself is not reached.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    // Each call advances the state, so the number and order of calls are part of the picture: one
    // more call in the middle changes all the jitter after it. With Next at 0.75, Range(-3, 3)
    // gives 1.5.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// The sprite over the whole texture of the same name.
void AddSprite(const std::string& name, int width, int height, float ppu, P pivot = {0.5f, 0.5f},
               std::array<float, 4> border = {0, 0, 0, 0}) {
    engine::Sprite s;
    s.name = name;
    s.pixelWidth = width;
    s.pixelHeight = height;
    s.pixelsPerUnit = ppu;
    // A fraction of the picture's size, with y counted from the bottom, while the canvas counts y
    // downwards. DrawCannon shows the conversion.
    s.pivot = {pivot.x, pivot.y};
    for (std::size_t i = 0; i < 4; ++i) s.border[i] = border[i];
    // Same choice as in AddTexture: into the running step's buffer if there is one, else straight
    // into the library.
    if (drawing) drawing->sprites.push_back(std::move(s));
    else engine::SpriteLibrary::Add(s);
}

void Add(const Canvas& c, const std::string& name, float ppu, P pivot = {0.5f, 0.5f},
         std::array<float, 4> border = {0, 0, 0, 0}, bool repeat = false) {
    // Texture and sprite share one name, and the sprite's size is the canvas's own. A texture that
    // is larger than its canvas, as the background's is, has to add the two halves itself with
    // AddTexture and AddSprite.
    AddTexture(c.ToTexture(name, repeat));
    AddSprite(name, c.width(), c.height(), ppu, pivot, border);
}

// ---------------------------------------------------------------- brains

constexpr float kBrainPpu = 180;  // 128 px -> 0.71 units

// What tells one brain from another: three colours, the face BrainFace draws, and the seed for the
// wobble of its folds. The silhouette is not part of it, which is why one Field can serve all the
// looks.
struct BrainLook {
    Rgba base, light, fold;
    enum class Face { Happy, Sleepy, Angry, Surprised } face;
    std::uint32_t seed;
};

// Front view of the brain, in the 128 px canvas: a bumpy outline of lobes
// round an ellipse, the two hemispheres meeting in a notch at the top.
constexpr P kBrainCentre{64, 62};
// At scale 1 the ellipse spans x 11 to 117 and y 17 to 107 of the 128 px layout, which leaves room
// for the outline and the shadow.
constexpr float kBrainRx = 53, kBrainRy = 45;

// Turns an angle and a scale into a point of the layout. Because y grows downwards, 90 degrees is
// the bottom and 270 the top; a scale below 1 moves the point towards the centre. OnBrain(180, 1)
// is {11, 62}, the leftmost point.
P OnBrain(float degrees, float scale) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {kBrainCentre.x + kBrainRx * scale * std::cos(a), kBrainCentre.y + kBrainRy * scale * std::sin(a)};
}

// Lobes of the left half round an inner ellipse, by angle (0 right, 90 down);
// spaced so the outline dips between them.
constexpr float kLobeAngles[] = {100, 131, 162, 193, 224, 255};
// Neighbouring lobes are 31 degrees apart, which on the 40 by 33 ellipse puts their centres about
// 18 to 21 px from each other. That is less than two radii (28), so they overlap and leave dips
// but no gaps; a smaller radius or wider spacing could open the outline.
constexpr float kLobeRadius = 14;
constexpr float kLobeRx = 40, kLobeRy = 33;

// Builds the outline from circles: each left lobe gets a twin on the right, and three large
// circles fill the middle that the ring of lobes leaves open.
Blob BrainShape() {
    Blob b;
    b.k = 4;
    for (float deg : kLobeAngles) {
        const float a = deg * 3.14159265f / 180.0f;
        const P left{kBrainCentre.x + kLobeRx * std::cos(a), kBrainCentre.y + kLobeRy * std::sin(a)};
        b.parts.push_back({left, kLobeRadius});
        // Mirrors the lobe about x = 64, the middle of the 128 px layout: a centre at x 25 gets
        // its twin at 103.
        b.parts.push_back({{128 - left.x, left.y}, kLobeRadius});
    }
    b.parts.push_back({{48, 62}, 25});
    b.parts.push_back({{80, 62}, 25});
    b.parts.push_back({{64, 68}, 27});
    return b;
}

// The folds of the left hemisphere (the right one mirrors them with its own
// wobble): a short groove in from each dip of the outline, and wavy grooves
// that follow the outline further in, kept clear of the face.
std::vector<std::vector<P>> BrainFolds(std::uint32_t seed) {
    // The multiplication wraps in 32 bits and spreads the small seeds 1 to 4 far apart; the added
    // 1 keeps a seed of 0 from giving the zero state Jitter cannot leave. Both sides draw from
    // this one sequence, which is how the right half gets a wobble of its own.
    Jitter j{seed * 2654435761u + 1u};
    struct Wave {
        float scale, from, to, phase;
    };
    // Angles are those of the left half, and `scale` says how far in the groove runs. Phases
    // differ so that the three do not wave in step.
    const Wave waves[] = {{0.72f, 150, 212, 0.0f}, {0.70f, 222, 262, 1.5f}, {0.46f, 205, 262, 0.8f}};
    std::vector<std::vector<P>> out;
    for (int side = 0; side < 2; ++side) {
        // All points are worked out for the left half; for side 1 they are mirrored about x = 64
        // here, so the code below needs no second set of angles.
        auto place = [&](P p) { return side == 0 ? p : P{128 - p.x, p.y}; };
        // Six lobe angles have five gaps between them, hence `i + 1` in the test. The first groove
        // sits at (100 + 131) / 2 = 115.5 degrees, moved by up to 3 either way.
        for (std::size_t i = 0; i + 1 < std::size(kLobeAngles); ++i) {
            const float a = (kLobeAngles[i] + kLobeAngles[i + 1]) * 0.5f + j.Range(-3, 3);
            // Neighbouring grooves hook in opposite directions, since the sign turns the later
            // points of the curve by up to 8 degrees one way or the other.
            const float curl = (i % 2 == 0) ? 1.0f : -1.0f;
            // Only the lowest gap, at 115.5 degrees give or take 3, falls below 140; the next is
            // at least 143.5. That one groove therefore stops at 0.84 instead of 0.8 and stays
            // shorter.
            const float end = a < 140 ? 0.84f : 0.8f;
            out.push_back(SmoothCurve({place(OnBrain(a, 0.98f)), place(OnBrain(a + 2 * curl, end + 0.06f)),
                                       place(OnBrain(a + 8 * curl, end))},
                                      4));
        }
        for (const Wave& w : waves) {
            std::vector<P> pts;
            const float ph = w.phase + j.Range(-0.6f, 0.6f);
            // Steps of 3 degrees may stop short of `to`: 150 to 212 gives 21 points, the last at
            // 210.
            for (float deg = w.from; deg <= w.to; deg += 3) {
                // The groove swings by up to 0.075 of the ellipse's size about its scale. At 0.2
                // radians a degree, a full wave takes about 31 degrees.
                const float wobble = 0.075f * std::sin(ph + (deg - w.from) * 0.2f);
                pts.push_back(place(OnBrain(deg, w.scale + wobble)));
            }
            out.push_back(pts);
        }
    }
    return out;
}

// `look` shifts the pupil from the eye's centre, positive y being down. Nothing clips the pupil to
// the white, so shift plus pupil radius has to stay inside rx and ry: the happy eye reaches 1 +
// 5.5 = 6.5 of its 8 px sideways. The glint goes to the upper left, towards the light.
void Eye(Canvas& c, P at, float rx, float ry, P look, float pupil) {
    const Ellipse white{at, rx, ry};
    c.Outlined(white, 2.5f, kInk, kWhite);
    c.Fill(Circle{{at.x + look.x, at.y + look.y}, pupil}, kInk);
    c.Fill(Circle{{at.x + look.x - pupil * 0.4f, at.y + look.y - pupil * 0.45f}, pupil * 0.38f}, kWhite);
}

// Works in the 128 px layout like everything PaintBrain draws, with the eyes 15 px either side of
// the middle at x = 64. It has to come after the folds, or they would run across the face.
void BrainFace(Canvas& c, const BrainLook& look) {
    const P le{49, 70}, re{79, 70};
    const Rgba blush = Hex(0xFF5C8D, 0.45f);
    using F = BrainLook::Face;
    if (look.face != F::Angry) {
        c.Soft(Ellipse{{37, 84}, 7, 4.5f}, 2.5f, blush);
        c.Soft(Ellipse{{91, 84}, 7, 4.5f}, 2.5f, blush);
    }
    switch (look.face) {
        case F::Happy:
            Eye(c, le, 8, 9.5f, {1, 1.5f}, 5.5f);
            Eye(c, re, 8, 9.5f, {1, 1.5f}, 5.5f);
            // From 25 to 155 degrees is the lower part of the circle, as y grows downwards, so the
            // mouth is a smile. The angry face takes 215 to 325, the upper part, and gets a frown.
            c.Fill(Polyline{Arc({64, 82}, 8, 25, 155, 12), 2.3f}, kInk);
            break;
        case F::Sleepy: {
            for (P e : {le, re}) {
                // The whole eye comes first and the lid is laid over it. The pupil is 3.5 px low,
                // spanning 1.5 px above the eye's centre to 8.5 below, so most of it still shows
                // under a lid that ends 1 px below the centre.
                Eye(c, e, 8, 9, {0.5f, 3.5f}, 5);
                // Repeats the radii passed to Eye above. The lid is cut to this ellipse so that it
                // does not spill onto the skin; change both together.
                const Ellipse eye{e, 8, 9};
                // Heavy lid over the top half of the eye.
                c.Fill(eye & RoundRect{e.x - 12, e.y - 12, e.x + 12, e.y + 1, 0}, Tone(look.base, -0.12f));
                c.Fill(Capsule{{e.x - 8.5f, e.y + 1}, {e.x + 8.5f, e.y + 1}, 1.6f}, kInk);
            }
            c.Outlined(Ellipse{{64, 87}, 3.5f, 4}, 2, kInk, Hex(0x8A2140));
            break;
        }
        case F::Angry:
            Eye(c, le, 8, 8.5f, {1.5f, 1}, 5);
            Eye(c, re, 8, 8.5f, {-1.5f, 1}, 5);
            // The inner ends of both brows lie 6 px lower than the outer ones (63 against 57),
            // which makes the scowl.
            c.Fill(Capsule{{39, 57}, {57, 63}, 3}, kInk);
            c.Fill(Capsule{{89, 57}, {71, 63}, 3}, kInk);
            c.Fill(Polyline{Arc({64, 96}, 8, 215, 325, 10), 2.3f}, kInk);
            break;
        case F::Surprised:
            Eye(c, le, 9.5f, 10.5f, {0, 0}, 4);
            Eye(c, re, 9.5f, 10.5f, {0, 0}, 4);
            c.Outlined(Ellipse{{64, 89}, 5, 6.5f}, 2.3f, kInk, Hex(0x8A2140));
            c.Fill(Ellipse{{64, 92}, 3, 2.2f}, Hex(0xFF6F91));
            break;
    }
}

constexpr int kBrainPixels = 128;

// One brain in a square of `pixels`; the shapes are laid out for 128 px.
Canvas PaintBrain(const BrainLook& look, const Field& sil, int pixels = kBrainPixels) {
    // The third argument scales the drawing, so all coordinates below stay in the 128 px layout:
    // 256 pixels give a scale of 2. The cast keeps the division from being cut to a whole number.
    Canvas c(pixels, pixels, static_cast<float>(pixels) / kBrainPixels);
    c.Shadow(sil, 0, 5, 4, kShadow);
    // The ink is the silhouette grown by 3.5 px, and the body fill goes on top, leaving a ring of
    // ink as the outline. Fill in the other order and the ink would cover the body.
    c.Fill(Grow(sil, 3.5f), kInk);
    c.Fill(sil, Radial{{44, 36}, 92, Stops{{0.0f, look.light}, {0.45f, look.base}, {1.0f, Tone(look.base, -0.08f)}}});
    // Shade along the bottom right, away from the light.
    c.FillFaded(sil, Everywhere{} - Move(sil, -4, -8), 5, WithAlpha(look.fold, 0.45f));

    // Grooves are cut to the silhouette shrunk by 3 px, so they end a little inside the outline
    // instead of running into the ink.
    const auto inner = Grow(sil, -3);
    for (const auto& fold : BrainFolds(look.seed)) {
        // A line without width, turned into a field once per fold and then grown to two different
        // widths below. The margin of 6 round its bounds leaves room for the wider growth; raise
        // it if the grooves are to become much thicker.
        const Polyline centre{fold, 0};
        const Field line(centre, centre.bounds().Grown(6));
        // The light line goes under the groove and 2.6 px lower. For a level fold it reaches 2.6 +
        // 1.6 = 4.2 px down and the groove 2.4, so about 1.8 px of light shows as the groove's
        // lower lip.
        c.Fill(inner & Move(Grow(line, 1.6f), 0.6f, 2.6f), WithAlpha(look.light, 0.95f));
        c.Fill(inner & Grow(line, 2.4f), look.fold);
    }
    // The split between the hemispheres.
    c.Fill(inner & Polyline{SmoothCurve({{64, 18}, {62.5f, 28}, {65, 38}, {64, 47}}, 5), 2.2f}, look.fold);
    c.Soft(Ellipse{{37, 30}, 8, 4.5f}, 2, WithAlpha(kWhite, 0.7f));
    c.Fill(Circle{{50, 24}, 2.4f}, WithAlpha(kWhite, 0.8f));
    BrainFace(c, look);
    return c;
}

// Covers the 128 px layout whatever size the picture will have, since PaintBrain scales the canvas
// and not the shapes.
Field BrainSilhouette() { return Field(BrainShape(), Box{0, 0, kBrainPixels, kBrainPixels}); }

using Face = BrainLook::Face;
// The position gives the picture its name: DrawBrains calls entry 0 "brain1" and so on, and
// MenuBrainPicture takes entry 0 too. Put new looks at the end, or the existing names move to
// other pictures.
const BrainLook kBrainLooks[] = {
    {Hex(0xFF9EC4), Hex(0xFFD6E6), Hex(0xE0679A), Face::Happy, 1},  // brain1, the menu's own
    {Hex(0xC9C3E3), Hex(0xF2EFFB), Hex(0x8E86B8), Face::Sleepy, 2},
    {Hex(0xFF7BA9), Hex(0xFFC4D9), Hex(0xC9437A), Face::Angry, 3},
    {Hex(0xFFB59A), Hex(0xFFE3D6), Hex(0xD9785A), Face::Surprised, 4},
};

void DrawBrains() {
    // Made once for all the looks, which differ in colours, folds and face but not in outline.
    const Field sil = BrainSilhouette();
    for (std::size_t i = 0; i < std::size(kBrainLooks); ++i)
        Add(PaintBrain(kBrainLooks[i], sil), "brain" + std::to_string(i + 1), kBrainPpu);
}

// Same canvas size and pixels per unit as the whole brains, so both kinds of sprite measure the
// same in world units.
void DrawCrushedBrain() {
    Canvas c(128, 128);
    const Rgba base = Hex(0xFF9EC4), light = Hex(0xFFD6E6), fold = Hex(0xE0679A);
    // The fixed seed makes the splat come out the same at each start.
    Jitter j{0xB4A1u};
    Blob splat;
    splat.k = 10;
    splat.parts.push_back({{64, 78}, 30});
    splat.parts.push_back({{40, 80}, 22});
    splat.parts.push_back({{88, 80}, 22});
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) / 12.0f * 6.2831853f + j.Range(-0.2f, 0.2f);
        const float d = j.Range(34, 44);
        // The lobes stand 30 degrees apart with some jitter, on a circle squashed into a puddle:
        // at a distance of 40 a lobe lies up to 50 px to the side but only 22 px up or down.
        splat.parts.push_back({{64 + std::cos(a) * d * 1.25f, 78 + std::sin(a) * d * 0.55f}, j.Range(7, 12)});
    }
    // The drops form a blob of their own, apart from the splat, and join it as a plain union in
    // `all`.
    Blob drops;
    drops.k = 1;
    for (int i = 0; i < 9; ++i) {
        const float a = static_cast<float>(i) / 9.0f * 6.2831853f + 0.3f + j.Range(-0.25f, 0.25f);
        const float d = j.Range(50, 57);
        drops.parts.push_back({{64 + std::cos(a) * d * 1.05f, 74 + std::sin(a) * d * 0.78f}, j.Range(2.5f, 5)});
    }
    // `body` is kept apart from `all`: outline, shadow and colour take in the drops, while the
    // shade and the folds below belong to the body alone.
    const Field body(splat, Box{0, 0, 128, 128});
    const auto all = body | Field(drops, Box{0, 0, 128, 128});
    c.Shadow(all, 0, 4, 3, kShadow);
    c.Fill(Grow(all, 3), kInk);
    c.Fill(all, Radial{{52, 62}, 70, Stops{{0.0f, light}, {0.5f, base}, {1.0f, Tone(base, -0.1f)}}});
    // The shade's region is everything outside a copy of the body moved 3 px left and 6 px up.
    // Inside the body that leaves a crescent along the bottom right, on the side away from the
    // light. The same trick with other shifts shades the brains, the pressed button and the bar's
    // track.
    c.FillFaded(body, Everywhere{} - Move(body, -3, -6), 4, WithAlpha(fold, 0.45f));
    // Squashed folds.
    const std::vector<std::vector<P>> folds = {
        {{22, 78}, {30, 72}, {38, 79}, {44, 73}},
        {{84, 73}, {91, 79}, {99, 72}, {106, 78}},
        {{40, 96}, {50, 92}, {58, 99}, {68, 93}, {78, 99}, {88, 94}},
        {{52, 60}, {58, 56}, {64, 61}, {70, 56}, {76, 60}},
    };
    const auto inner = Grow(body, -3);
    for (const auto& f : folds) {
        const auto pts = SmoothCurve(f, 5);
        c.Fill(inner & Move(Polyline{pts, 1.4f}, 0.5f, 2.2f), WithAlpha(light, 0.9f));
        c.Fill(inner & Polyline{pts, 2.1f}, fold);
    }
    // Knocked-out eyes and a wobbly tongue-out mouth.
    for (P e : {P{52, 75}, P{76, 75}}) {
        c.Fill(Capsule{{e.x - 5, e.y - 5}, {e.x + 5, e.y + 5}, 2.4f}, kInk);
        c.Fill(Capsule{{e.x + 5, e.y - 5}, {e.x - 5, e.y + 5}, 2.4f}, kInk);
    }
    c.Outlined(Ellipse{{67, 88}, 4.5f, 4}, 2, kInk, Hex(0xFF6F91));
    // Drawn after the tongue, so the line of the mouth crosses the tongue's upper edge.
    c.Fill(Polyline{SmoothCurve({{55, 85}, {61, 84}, {67, 86}, {73, 84}}, 4), 2}, kInk);
    c.Soft(Ellipse{{40, 64}, 7, 3.5f}, 2, WithAlpha(kWhite, 0.65f));
    Add(c, "brainCrushed", kBrainPpu);
}

// ---------------------------------------------------------------- cannon

// One cannon look: the barrel's metal, the hoops' metal and how many, and a
// mark that tells the looks apart at a glance (a star on the breech, a
// flared muzzle, spikes along the barrel, a padlock for a locked cannon).
// Every look has the same outline size and pivot, so the shot leaves the
// same muzzle whichever is drawn.
struct CannonLook {
    // Also the name under which the texture and the sprite are added.
    const char* name;
    Rgba dark, light, base, deep;      // the barrel's metal
    Rgba hoopDark, hoopLight, hoopBase;
    // How many entries of DrawCannon's hoop list are drawn, in that list's order. The one nearest
    // the muzzle comes last, so a look with 2 goes without it. More than 3 has no effect.
    int hoops;
    bool star, flare, spikes, padlock;
};

// Paints from back to front: spikes, one ink outline for the whole body, breech, barrel, hoops,
// muzzle, bore, shine, then the marks. The muzzle has to follow the barrel and the hoops because
// it overlaps the barrel's end.
void DrawCannon(const CannonLook& k) {
    Canvas c(64, 128);
    const Polygon taper{{{16, 92}, {48, 92}, {45, 24}, {19, 24}}};
    const auto barrel = Grow(taper, 1.5f);
    // A flared muzzle is 50 px wide instead of 42 and begins 2 px higher; the lower edge stays at
    // 25, where it meets the barrel.
    const RoundRect muzzle = k.flare ? RoundRect{7, 3, 57, 25, 9} : RoundRect{11, 5, 53, 25, 7};
    const Circle breech{{32, 100}, 24};
    const auto body = barrel | muzzle | breech;
    // Laid across the barrel from left to right, with the lightest point at 28 %: between x 15 and
    // 49 that is about x 24.5, a lit stripe left of the middle.
    const Stops metal{{0.0f, k.dark}, {0.28f, k.light}, {0.5f, k.base}, {1.0f, k.deep}};
    if (k.spikes) {
        // Drawn first, so the barrel's outline crosses their roots.
        const auto spikes = Polygon{{{20, 35}, {6, 40}, {20, 45}}} | Polygon{{{44, 35}, {58, 40}, {44, 45}}} |
                            Polygon{{{19, 57}, {5, 62}, {19, 67}}} | Polygon{{{45, 57}, {59, 62}, {45, 67}}};
        c.Fill(Grow(spikes, 2.5f), kInk);
        c.Fill(spikes, Horizontal(5, 59, Stops{{0.0f, k.hoopDark}, {0.5f, k.hoopLight}, {1.0f, k.hoopDark}}));
    }
    c.Fill(Grow(body, 3), kInk);
    c.Fill(breech, Radial{{24, 92}, 30, Stops{{0.0f, k.light}, {0.45f, k.base}, {1.0f, k.dark}}});
    c.Fill(barrel, Horizontal(15, 49, metal));
    const Stops hoopMetal{{0.0f, k.hoopDark}, {0.28f, k.hoopLight}, {0.55f, k.hoopBase}, {1.0f, k.hoopDark}};
    const RoundRect hoops[] = {RoundRect{15, 48, 49, 55, 3}, RoundRect{13, 68, 51, 75, 3}, RoundRect{16, 32, 48, 38, 3}};
    // The second test keeps the index inside the array whatever count a look gives.
    for (int i = 0; i < k.hoops && i < 3; ++i) {
        const RoundRect& hoop = hoops[i];
        c.Fill(Grow(hoop, 2.5f), kInk);
        // The gradient runs between the hoop's own edges, so the light falls at the same share of
        // the width on wide and narrow hoops.
        c.Fill(hoop, Horizontal(hoop.x0, hoop.x1, hoopMetal));
    }
    c.Fill(muzzle, Horizontal(muzzle.x0, muzzle.x1, metal));
    c.Fill(RoundRect{muzzle.x0, 19, muzzle.x1, 25, 3}, WithAlpha(k.dark, 0.7f));
    c.Fill(RoundRect{muzzle.x0 + 2, 17, muzzle.x1 - 2, 21, 2}, Horizontal(muzzle.x0, muzzle.x1, hoopMetal));
    // The bore, seen a little from the front.
    c.Outlined(RoundRect{18, 8, 46, 15, 3.5f}, 1.5f, Tone(k.dark, -0.4f), Hex(0x140B22));
    // Shine down the barrel.
    c.Fill(Capsule{{23, 30}, {23.5f, 44}, 1.8f}, WithAlpha(kWhite, 0.55f));
    c.Fill(Capsule{{22.5f, 59}, {22.3f, 64}, 1.8f}, WithAlpha(kWhite, 0.45f));
    c.Soft(Ellipse{{22, 90}, 5, 3}, 1.5f, WithAlpha(kWhite, 0.5f));
    if (k.star) c.Outlined(Star({32, 88}, 9, 4), 1.5f, kInk, Radial{{30, 86}, 9, Stops(k.hoopLight, k.hoopDark)});
    // Pivot bolt.
    c.Outlined(Circle{{32, 104}, 6}, 2.5f, kInk, Radial{{30, 102}, 7, Stops(k.hoopLight, k.hoopDark)});
    if (k.padlock) {
        // The shackle is the upper half of a circle and goes first, so the lock's case covers its
        // two ends at y = 60.
        c.Fill(Polyline{Arc({32, 60}, 9, 180, 360, 10), 3.5f}, kInk);
        c.Outlined(RoundRect{19, 60, 45, 80, 4}, 2.5f, kInk, Vertical(60, 80, Stops(kGoldLight, kGoldDark)));
        c.Fill(Circle{{32, 68}, 3}, kInk);
        c.Fill(RoundRect{31, 68, 33, 75, 1}, kInk);
    }
    // The pivot is the centre of the breech, 100 px from the top. Counted from the bottom as a
    // fraction that is 28 / 128 = 0.21875, so a turned cannon swings about its breech. All looks
    // share it.
    Add(c, k.name, 128, {0.5f, (128.0f - 100.0f) / 128.0f});
}

void DrawCannons() {
    constexpr Rgba kGreen = Hex(0x4CC76A), kGreenLight = Hex(0xB4F0C0), kGreenDark = Hex(0x23874A);
    constexpr Rgba kSilver = Hex(0xC9CCD8), kSilverLight = Hex(0xFFFFFF), kSilverDark = Hex(0x7C7F94);
    constexpr Rgba kNight = Hex(0x3A2D5C), kNightLight = Hex(0x7B6BE0), kNightDark = Hex(0x1D1533);
    constexpr Rgba kGrey = Hex(0x9A96AC), kGreyLight = Hex(0xD4D1E0), kGreyDark = Hex(0x5E5A70);
    // Filled by position: four barrel colours, three hoop colours, the hoop count, then star,
    // flare, spikes and padlock. The flags are bare bools in a row, so a swapped pair compiles
    // without a word and draws the wrong mark.
    const CannonLook looks[] = {
        {"cannon", kBlueDark, kBlueLight, kBlue, Hex(0x2A3FA8), kGoldDark, kGoldLight, kGold, 2, false, false, false, false},
        {"cannon2", kRedDark, kRedLight, kRed, Hex(0x9E1530), kSilverDark, kSilverLight, kSilver, 2, false, true, false, false},
        {"cannon3", kGreenDark, kGreenLight, kGreen, Hex(0x1A6638), kWoodDark, kWoodLight, kWood, 3, true, false, false, false},
        {"cannon4", kGoldDark, kGoldLight, kGold, Hex(0xB87A0A), kRedDark, kRedLight, kRed, 3, true, true, false, false},
        {"cannon5", kNightDark, kNightLight, kNight, Hex(0x120C22), kCyanDark, kCyanLight, kCyan, 2, false, true, true, false},
        {"cannonLocked", kGreyDark, kGreyLight, kGrey, Hex(0x4A475A), kGreyDark, kGreyLight, kGrey, 2, false, false, false, true},
    };
    for (const CannonLook& k : looks) DrawCannon(k);
}

// A wooden carriage on two spoked wheels; the cannon turns on its mount.
void DrawCannonBase() {
    Canvas c(128, 80);
    const Circle mount{{64, 36}, 25};
    const RoundRect deck{10, 32, 118, 57, 10};
    const Circle wl{{28, 61}, 15.5f}, wr{{100, 61}, 15.5f};
    const auto all = mount | deck | wl | wr;
    c.Shadow(all, 0, 2, 2, kShadow);
    // One outline goes round all the parts together. Deck and wheels then get ink again just
    // before their own fill, because this first ink is covered by the part behind wherever two
    // parts overlap.
    c.Fill(Grow(all, 3), kInk);
    c.Fill(mount, Radial{{56, 22}, 32, Stops{{0.0f, kBlueLight}, {0.45f, kBlue}, {1.0f, kBlueDark}}});
    c.Soft(Ellipse{{54, 20}, 8, 3.5f}, 1.5f, WithAlpha(kWhite, 0.55f));
    c.Fill(Grow(deck, 3), kInk);
    c.Fill(deck, Vertical(32, 57, Stops{{0.0f, kWoodLight}, {0.45f, kWood}, {1.0f, kWoodDark}}));
    for (float y : {40.5f, 48.5f}) c.Fill(deck & Capsule{{10, y}, {118, y}, 0.9f}, WithAlpha(kWoodDark, 0.8f));
    c.Fill(RoundRect{18, 34.5f, 110, 37, 1.2f}, WithAlpha(kWhite, 0.35f));
    for (float x : {20.0f, 108.0f}) c.Outlined(Circle{{x, 44.5f}, 2.6f}, 1.2f, kInk, kGold);
    for (const Circle& w : {wl, wr}) {
        c.Fill(Grow(w, 3), kInk);
        c.Fill(w, Radial{{w.c.x - 4, w.c.y - 5}, 20, Stops(Hex(0x5E4D85), Hex(0x2B2248))});
        c.Fill(Circle{w.c, 11}, Radial{{w.c.x - 3, w.c.y - 3}, 14, Stops(kWoodLight, kWoodDark)});
        // Three bars across the whole wheel make six spokes. The angles are 30, 90 and 150
        // degrees, each bar running 10.5 px both ways from the hub, and the gold hub drawn
        // afterwards hides the crossing.
        for (int k = 0; k < 3; ++k) {
            const float a = 0.5236f + static_cast<float>(k) * 1.0472f;
            const P d{std::cos(a) * 10.5f, std::sin(a) * 10.5f};
            c.Fill(Capsule{{w.c.x - d.x, w.c.y - d.y}, {w.c.x + d.x, w.c.y + d.y}, 1.8f}, kWoodDark);
        }
        c.Outlined(Circle{w.c, 4.5f}, 2, kInk, Radial{{w.c.x - 1.5f, w.c.y - 1.5f}, 6, Stops(kGoldLight, kGoldDark)});
    }
    Add(c, "cannonBase", 128);
}

// ---------------------------------------------------------------- bullets

void Ball(Canvas& c, P at, float r) {
    const Circle ball{at, r};
    // The outline is a fixed 2.5 px while the shading scales with r, so balls of different sizes
    // keep the same weight of line.
    c.Fill(Grow(ball, 2.5f), WithAlpha(kInk, 0.85f));
    c.Fill(ball, Radial{{at.x - r * 0.35f, at.y - r * 0.4f}, r * 1.5f,
                        Stops{{0.0f, kWhite}, {0.5f, Hex(0xF1EFFA)}, {1.0f, Hex(0xB8B0DA)}}});
    c.Soft(Ellipse{{at.x - r * 0.32f, at.y - r * 0.42f}, r * 0.34f, r * 0.22f}, 1.2f, kWhite);
}

void DrawBullets() {
    {
        Canvas c(48, 48);
        // Radius 19 plus 2.5 of outline makes 21.5, inside the 24 px from centre to edge.
        Ball(c, {24, 24}, 19);
        Add(c, "bullet", 160);
    }
    {
        Canvas c(72, 72);
        // The glow reaches the canvas edge with alpha 0, so no square border shows. It holds its
        // full 0.9 up to 45 % of 36 px, about 16 px, which the ball of 17.5 drawn next covers;
        // what can be seen is the fading part.
        c.Fill(Circle{{36, 36}, 36}, Radial{{36, 36}, 36, Stops{{0.45f, WithAlpha(kWhite, 0.9f)}, {0.7f, WithAlpha(kWhite, 0.35f)}, {1.0f, WithAlpha(kWhite, 0)}}});
        Ball(c, {36, 36}, 17.5f);
        c.Fill(Star({26, 26}, 9, 2.2f, 4), kWhite);
        Add(c, "bulletCombo", 160);
    }
}

// The bullet looks of the item shop: look n (1 to 3) as a ball of radius r
// round `at`. Looks 1 and 2 are near-white for the game to tint (green,
// magenta); look 3 keeps its own colours.
void BulletLook(Canvas& c, int n, P at, float r) {
    // Multiplies the shapes' sizes and offsets; the outline growth and the 1.2 px blur stay fixed.
    // With r = 17.5 it is about 0.92, and the star's points reach 19.3 px instead of 21.
    const float k = r / 19;  // the shapes are laid out for the normal bullet's 19 px
    const Stops pale{{0.0f, kWhite}, {0.5f, Hex(0xF1EFFA)}, {1.0f, Hex(0xB8B0DA)}};
    const P light{at.x - 6 * k, at.y - 7 * k};
    if (n == 1) {  // a star
        const Polygon star = Star({at.x, at.y + 1.5f * k}, 21 * k, 10 * k, 5);
        c.Fill(Grow(star, 2.5f), WithAlpha(kInk, 0.85f));
        c.Fill(star, Radial{light, 30 * k, pale});
        c.Soft(Ellipse{{at.x - 5 * k, at.y - 7 * k}, 4.5f * k, 3 * k}, 1.2f, kWhite);
    } else if (n == 2) {  // a ring
        const auto ring = Circle{at, 19 * k} - Circle{at, 7.5f * k};
        // Growing the ring also narrows its hole, so the ink shows along the inner edge as well as
        // the outer one.
        c.Fill(Grow(ring, 2.5f), WithAlpha(kInk, 0.85f));
        c.Fill(ring, Radial{light, 30 * k, pale});
        c.Fill(Polyline{Arc(at, 13 * k, 200, 250, 8), 2 * k}, WithAlpha(kWhite, 0.9f));
    } else {  // a fireball
        // Any n other than 1 or 2 ends up here. The flames reach beyond r, to 23 px for r = 19, so
        // callers pass a slightly smaller radius for this look.
        const Polygon flames = Star(at, 23 * k, 15 * k, 9);
        c.Fill(Grow(flames, 1.5f), WithAlpha(kRedDark, 0.9f));
        c.Fill(flames, Radial{at, 23 * k, Stops{{0.0f, kRed}, {1.0f, Hex(0xFF7A2E)}}});
        const Circle core{at, 14 * k};
        c.Fill(Grow(core, 1.5f), WithAlpha(kInk, 0.6f));
        c.Fill(core, Radial{{at.x - 4 * k, at.y - 5 * k}, 20 * k, Stops{{0.0f, Hex(0xFFFBE0)}, {0.45f, kGoldLight}, {1.0f, kOrange}}});
        c.Soft(Ellipse{{at.x - 4.5f * k, at.y - 5.5f * k}, 4 * k, 2.6f * k}, 1.2f, kWhite);
    }
}

// Each look as a normal bullet ("bullet1" ...) and as a combo bullet in its glow ("bulletCombo1" ...).
void DrawBulletLooks() {
    for (int n = 1; n <= 3; ++n) {
        {
            Canvas c(48, 48);
            // The fireball gets 18 because its points stick out: 23 * 18 / 19 plus 1.5 of outline
            // is about 23.3 px, just inside the 24 px half of the canvas. With 19 it would be 24.5
            // and cut off.
            BulletLook(c, n, {24, 24}, n == 3 ? 18 : 19);
            Add(c, "bullet" + std::to_string(n), 160);
        }
        {
            Canvas c(72, 72);
            // The same glow as under "bulletCombo", and again before the bullet, which must lie on
            // top of it.
            c.Fill(Circle{{36, 36}, 36}, Radial{{36, 36}, 36, Stops{{0.45f, WithAlpha(kWhite, 0.9f)}, {0.7f, WithAlpha(kWhite, 0.35f)}, {1.0f, WithAlpha(kWhite, 0)}}});
            BulletLook(c, n, {36, 36}, n == 3 ? 17 : 17.5f);
            Add(c, "bulletCombo" + std::to_string(n), 160);
        }
    }
}

// ---------------------------------------------------------------- worn items

// The named items the menu's brain wears. Each is drawn over the brain's own
// 128 px frame, reaching 32 px past its sides and 64 px above it, so a
// picture laid over "brain1" at the matching place sits right on its head.
constexpr float kWornLeft = 32, kWornTop = 64;
// The width is 32 + 128 + 32. The height is 64 above the brain's frame plus its upper 96 px; the
// lowest 32 px of the brain are outside the picture, so an item cannot reach down there.
constexpr int kWornWidth = 192, kWornHeight = 160;

// A point of the brain's frame in the worn picture.
P OnHead(float x, float y) { return {x + kWornLeft, y + kWornTop}; }

// All positions are given in the brain's own frame through OnHead, so they can be compared with
// BrainFace directly; a negative y lies above that frame. OnHead(54, -12), a top corner of the
// fez, becomes {86, 52} on the canvas.
void DrawWornItems() {
    {  // a red fez with a gold tassel, a little to the right
        Canvas c(kWornWidth, kWornHeight);
        const Polygon fez{{OnHead(47, 27), OnHead(91, 27), OnHead(84, -12), OnHead(54, -12)}};
        const Polyline cord{SmoothCurve({OnHead(69, -12), OnHead(84, -17), OnHead(96, -6), OnHead(99, 9)}, 8), 1.8f};
        const Capsule tassel{OnHead(99, 8), OnHead(99, 20), 3.8f};
        c.Shadow(fez, 0, 3, 3, kShadow);
        c.Fill(Grow(fez, 3), kInk);
        c.Fill(fez, Horizontal(OnHead(47, 0).x, OnHead(91, 0).x, Stops{{0.0f, kRedLight}, {0.4f, kRed}, {1.0f, kRedDark}}));
        c.Fill(fez & RoundRect{0, OnHead(0, 17).y, 192, OnHead(0, 27).y, 0}, WithAlpha(kRedDark, 0.8f));
        // Cord and tassel are inked as one shape before either is filled, so no dark line
        // separates them, while the ink still sets them off from the fez.
        c.Fill(Grow(cord, 1.8f) | Grow(tassel, 2.5f), kInk);
        c.Fill(cord, kGold);
        c.Fill(tassel, Vertical(OnHead(0, 4).y, OnHead(0, 24).y, Stops(kGoldLight, kGoldDark)));
        c.Fill(Circle{OnHead(69, -12), 3.5f}, kGoldDark);
        // Stored at 100 pixels a unit, but the brains at 180, so the two do not match at equal
        // scale. Whoever lays one over the other has to size it by pixels: the worn picture is 192
        // / 128 = 1.5 times as wide as the brain's.
        Add(c, "wornFez", 100);
    }
    {  // a blue bandana with white dots, knotted on the right
        Canvas c(kWornWidth, kWornHeight);
        // A slice, 20 px high, of an ellipse round the brain's centre, so the ends of the band
        // curve with the head instead of being cut straight.
        const auto band = Ellipse{OnHead(64, 62), 56, 48} & RoundRect{0, OnHead(0, 23).y, 192, OnHead(0, 43).y, 0};
        const Polygon tailA{{OnHead(112, 30), OnHead(134, 28), OnHead(128, 44), OnHead(113, 40)}};
        const Polygon tailB{{OnHead(112, 36), OnHead(127, 52), OnHead(114, 58), OnHead(108, 42)}};
        const Circle knot{OnHead(112, 36), 6};
        const auto all = band | tailA | tailB | knot;
        c.Shadow(all, 0, 3, 3, kShadow);
        c.Fill(Grow(all, 3), kInk);
        c.Fill(all, Vertical(OnHead(0, 23).y, OnHead(0, 58).y, Stops(kBlueLight, kBlueDark)));
        // The knot shares one fill with the band and the tails, so this thin ring of ink is what
        // makes it visible.
        c.Fill(Grow(knot, 0.5f) - knot, kInk);
        for (float x = 24; x <= 104; x += 16) {
            // Puts neighbouring dots at different heights: x = 24 gives 24 / 16 = 1, odd, so y is
            // 30; x = 40 gives 2, so y is 37.
            const float y = (static_cast<int>(x) / 16) % 2 ? 30 : 37;
            c.Fill(band & Circle{OnHead(x, y), 2.6f}, WithAlpha(kWhite, 0.92f));
        }
        Add(c, "wornBandana", 100);
    }
    {  // a straw sombrero with a red band and a zigzag on the brim
        Canvas c(kWornWidth, kWornHeight);
        const Ellipse brim{OnHead(64, 25), 84, 14};
        // Growing by 5 px rounds the crown's corners but would also push its base down over the
        // brim; the cut at y = 24 keeps the base flat.
        const auto crown = Grow(Polygon{{OnHead(45, 24), OnHead(83, 24), OnHead(77, -22), OnHead(51, -22)}}, 5) &
                           RoundRect{0, 0, 192, OnHead(0, 24).y, 0};
        c.Shadow(brim, 0, 4, 3, kShadow);
        c.Fill(Grow(brim | crown, 3), kInk);
        c.Fill(brim, Vertical(OnHead(0, 11).y, OnHead(0, 39).y, Stops{{0.0f, kGoldLight}, {0.5f, kGold}, {1.0f, kGoldDark}}));
        c.Fill(Edge(Ellipse{OnHead(64, 25), 72, 10}, 2), WithAlpha(kRedDark, 0.85f));
        // Brim and crown got one common outline above, and the brim's fill has since covered the
        // part between them. This ring draws the crown's edge again across the brim.
        c.Fill(Grow(crown, 1.5f) - Grow(crown, 0), kInk);
        c.Fill(crown, Horizontal(OnHead(39, 0).x, OnHead(89, 0).x, Stops{{0.0f, kGoldLight}, {0.55f, kGold}, {1.0f, kGoldDark}}));
        c.Fill(Polyline{{OnHead(58, -27), OnHead(64, -22), OnHead(70, -27)}, 1.5f}, WithAlpha(kGoldDark, 0.9f));
        c.Fill(crown & RoundRect{0, OnHead(0, 8).y, 192, OnHead(0, 19).y, 0}, kRed);
        for (float x = 44; x <= 84; x += 8) c.Fill(crown & Circle{OnHead(x, 13.5f), 2}, kGoldLight);
        Add(c, "wornSombrero", 100);
    }
    {  // a gold tiara with a cyan gem in the middle
        Canvas c(kWornWidth, kWornHeight);
        const Polygon tiara{{OnHead(30, 30), OnHead(34, 14), OnHead(44, 22), OnHead(54, 6), OnHead(64, -6), OnHead(74, 6),
                             OnHead(84, 22), OnHead(94, 14), OnHead(98, 30), OnHead(64, 24)}};
        const Ellipse gem{OnHead(64, 10), 6.5f, 8};
        c.Shadow(tiara, 0, 3, 3, kShadow);
        c.Fill(Grow(tiara, 3), kInk);
        c.Fill(tiara, Vertical(OnHead(0, -6).y, OnHead(0, 30).y, Stops{{0.0f, kGoldLight}, {0.5f, kGold}, {1.0f, kGoldDark}}));
        c.Outlined(gem, 2, kInk, Radial{OnHead(62, 7), 10, Stops(kCyanLight, kCyanDark)});
        for (float x : {44.0f, 84.0f}) c.Outlined(Circle{OnHead(x, 24), 3.2f}, 1.5f, kInk, kRedLight);
        for (float x : {34.0f, 94.0f}) c.Fill(Circle{OnHead(x, 14), 2.4f}, kGoldLight);
        Add(c, "wornTiara", 100);
    }
}

// ---------------------------------------------------------------- items

constexpr float kItemPpu = 128;  // 64 px -> 0.5 units

void DrawHearts() {
    // Both pictures use this one shape, so a full heart and an empty one have the same outline and
    // can take each other's place without a jump.
    const Heart h{{32, 57}, 47};
    {
        Canvas c(64, 64);
        c.Shadow(h, 0, 2, 2, kShadow);
        c.Fill(Grow(h, 3), kInk);
        c.Fill(h, Vertical(8, 57, Stops{{0.0f, kRedLight}, {0.45f, kRed}, {1.0f, kRedDark}}));
        c.Soft(Ellipse{{20, 20}, 5.5f, 3.5f}, 1.2f, WithAlpha(kWhite, 0.85f));
        c.Fill(Circle{{29, 15}, 2}, WithAlpha(kWhite, 0.85f));
        Add(c, "heart", kItemPpu);
    }
    {
        Canvas c(64, 64);
        c.Fill(Grow(h, 3), kInk);
        c.Fill(h, Vertical(8, 57, Stops(Hex(0x5E4D85), Hex(0x3B2C5C))));
        // A faint line set 4 px inside the edge, so the empty heart reads as a hollow.
        c.Fill(Edge(Grow(h, -4), 2), WithAlpha(Hex(0x8C7BB8), 0.8f));
        Add(c, "heartEmpty", kItemPpu);
    }
}

void DrawBomb() {
    Canvas c(64, 64);
    const Circle body{{29, 38}, 21};
    const Capsule neck{{37, 23}, {42, 17}, 6.5f};
    c.Shadow(body, 0, 2, 2, kShadow);
    c.Fill(Grow(body | neck, 3), kInk);
    c.Fill(neck, Horizontal(34, 46, Stops(Hex(0xA9A3C9), Hex(0x6A6390))));
    // Filled after the neck, so the round body covers the neck's lower end.
    c.Fill(body, Radial{{22, 30}, 30, Stops{{0.0f, Hex(0x7C73B0)}, {0.45f, Hex(0x3F3868)}, {1.0f, Hex(0x221C3C)}}});
    c.Soft(Ellipse{{20, 29}, 6, 4}, 1.5f, WithAlpha(kWhite, 0.6f));
    const Polyline fuse{SmoothCurve({{43, 15}, {47, 9}, {52, 11}, {55, 7}}, 5), 2};
    c.Fill(Grow(fuse, 1.5f), kInk);
    c.Fill(fuse, Hex(0xC98B55));
    c.Fill(Star({55, 8}, 8.5f, 3.5f, 8), Hex(0xFF8A3D));
    c.Fill(Star({55, 8}, 5.5f, 2.2f, 8), kGoldLight);
    Add(c, "bomb", kItemPpu);
}

void DrawHourglass() {
    Canvas c(64, 64);
    // Two bulbs 26 px wide, joined by a waist of 5 px (29.5 to 34.5). The growth by 1.5 below
    // rounds the corners and widens the waist to about 8.
    const Polygon glassShape{{{19, 13}, {45, 13}, {45, 19}, {34.5f, 31}, {34.5f, 33}, {45, 45}, {45, 51}, {19, 51}, {19, 45}, {29.5f, 33}, {29.5f, 31}, {19, 19}}};
    const auto glass = Grow(glassShape, 1.5f);
    const RoundRect top{10, 5, 54, 13, 3}, bottom{10, 51, 54, 59, 3};
    const Capsule postL{{14, 12}, {14, 52}, 2.5f}, postR{{50, 12}, {50, 52}, 2.5f};
    c.Shadow(top | bottom | glass, 0, 2, 2, kShadow);
    c.Fill(Grow(glass | postL | postR, 3), kInk);
    c.Fill(glass, Horizontal(19, 45, Stops{{0.0f, kCyanLight}, {0.5f, Mix(kCyan, kCyanLight, 0.3f)}, {1.0f, kCyan}}));
    const Polygon sandTop{{{23, 22}, {41, 22}, {33.5f, 30}, {30.5f, 30}}};
    const Polygon sandBottom{{{21, 50}, {43, 50}, {40, 45}, {32, 40}, {24, 45}}};
    const Rgba sand = kGold;
    // Both heaps of sand are cut to the glass, so they may be drawn a little too large without
    // showing outside it.
    c.Fill(glass & Grow(sandTop, 0.5f), sand);
    c.Fill(glass & Grow(sandBottom, 0.5f), Vertical(40, 50, Stops(kGoldLight, kGoldDark)));
    c.Fill(Capsule{{32, 30}, {32, 42}, 1}, sand);
    c.Fill(Capsule{{23, 17}, {23, 24}, 1.3f}, WithAlpha(kWhite, 0.8f));
    c.Fill(Capsule{{23, 41}, {23, 46}, 1.3f}, WithAlpha(kWhite, 0.6f));
    for (const Capsule& p : {postL, postR}) c.Fill(p, Horizontal(p.a.x - 2.5f, p.a.x + 2.5f, Stops(kGoldLight, kGoldDark)));
    // The end plates come last and hide the ends of the posts and the glass: the posts start at y
    // = 12, one pixel inside the upper plate, which ends at 13.
    for (const RoundRect& r : {top, bottom}) {
        c.Fill(Grow(r, 3), kInk);
        c.Fill(r, Vertical(r.y0, r.y1, Stops(kGoldLight, kGoldDark)));
    }
    Add(c, "slowTime", kItemPpu);
}

void DrawCoin() {
    Canvas c(64, 64);
    const Circle rim{{32, 32}, 27}, face{{32, 32}, 21};
    c.Shadow(rim, 0, 2, 2, kShadow);
    c.Fill(Grow(rim, 3), kInk);
    c.Fill(rim, Vertical(5, 59, Stops(kGold, kGoldDark)));
    c.Fill(Grow(face, 1.5f), WithAlpha(Hex(0xB87400), 0.7f));
    c.Fill(face, Radial{{26, 24}, 30, Stops{{0.0f, kGoldLight}, {0.55f, kGold}, {1.0f, Hex(0xF0B52A)}}});
    const Polygon star = Star({32, 33}, 13, 5.5f, 5);
    c.Fill(Grow(star, 1.5f), WithAlpha(Hex(0xB87400), 0.85f));
    c.Fill(star, Vertical(20, 46, Stops(Hex(0xFFFBE0), kGoldLight)));
    c.Fill(face & Capsule{{16, 27}, {27, 16}, 3.2f}, WithAlpha(kWhite, 0.55f));
    Add(c, "coin", kItemPpu);
}

void DrawGem() {
    Canvas c(64, 64);
    const Polygon gem{{{12, 22}, {22, 9}, {42, 9}, {52, 22}, {32, 57}}};
    c.Shadow(gem, 0, 2, 2, kShadow);
    c.Fill(Grow(gem, 3), kInk);
    const struct {
        std::vector<P> pts;
        Rgba col;
    } facets[] = {
        {{{22, 9}, {42, 9}, {37, 22}, {27, 22}}, kCyanLight},
        {{{12, 22}, {22, 9}, {27, 22}}, Hex(0x8EE8FF)},
        {{{42, 9}, {52, 22}, {37, 22}}, kCyan},
        {{{12, 22}, {27, 22}, {32, 57}}, kCyan},
        {{{27, 22}, {37, 22}, {32, 57}}, Hex(0x8EE8FF)},
        {{{37, 22}, {52, 22}, {32, 57}}, kCyanDark},
    };
    // Facets share their corners exactly. Growing each by 0.6 px makes neighbours overlap, so no
    // seam shows between them, and the cut to `gem` keeps the growth off the outline.
    for (const auto& f : facets) c.Fill(gem & Grow(Polygon{f.pts}, 0.6f), f.col);
    // A second pass, because in a single one the fill of a later facet would cover part of the
    // edge line of the facet before it.
    for (const auto& f : facets) c.Fill(gem & Edge(Polygon{f.pts}, 1.0f), WithAlpha(kWhite, 0.35f));
    c.Fill(Star({45, 12}, 7, 1.6f, 4), kWhite);
    Add(c, "gem", kItemPpu);
}

void DrawCross() {
    Canvas c(64, 64);
    const auto x = Capsule{{16, 16}, {48, 48}, 7} | Capsule{{48, 16}, {16, 48}, 7};
    c.Shadow(x, 0, 2, 2, kShadow);
    c.Fill(Grow(x, 3), kInk);
    c.Fill(x, Vertical(9, 55, Stops{{0.0f, kRedLight}, {0.5f, kRed}, {1.0f, kRedDark}}));
    c.Fill(Capsule{{18, 16}, {24, 22}, 2}, WithAlpha(kWhite, 0.7f));
    c.Fill(Capsule{{46, 16}, {40, 22}, 2}, WithAlpha(kWhite, 0.7f));
    Add(c, "cross", kItemPpu);
}

// ---------------------------------------------------------------- interface

constexpr float kUiPpu = 100;

void DrawButtons() {
    {
        Canvas c(128, 64);
        // The body ends at y = 54 and the darker lip at 60, so a strip of 6 px shows below as the
        // button's side. In the pressed picture the body sits at 9 to 58 and the strip shrinks to
        // 2 px.
        const RoundRect lip{4, 10, 124, 60, 22}, body{4, 4, 124, 54, 22};
        c.Fill(Grow(lip | body, 3), kInk);
        c.Fill(lip, kOrangeDark);
        c.Fill(body, Vertical(4, 54, Stops{{0.0f, kOrangeLight}, {0.6f, kOrange}, {1.0f, Hex(0xF58A00)}}));
        c.Fill(RoundRect{14, 8, 114, 24, 8}, WithAlpha(kWhite, 0.35f));
        // The corners end 26 px from the sides (4 of margin and 22 of radius), so a border of 28
        // holds them whole. Raise it along with the radius; the height of 64 leaves only 8 px
        // between the two borders.
        Add(c, "button", kUiPpu, {0.5f, 0.5f}, {28, 28, 28, 28});
    }
    {
        Canvas c(128, 64);
        const RoundRect lip{4, 10, 124, 60, 22}, body{4, 9, 124, 58, 22};
        c.Fill(Grow(lip | body, 3), kInk);
        c.Fill(lip, Tone(kOrangeDark, -0.15f));
        c.Fill(body, Vertical(9, 58, Stops(Hex(0xF28C0F), Hex(0xE07800))));
        // Here the copy is moved down 5 px, so the shade falls along the top edge and the button
        // looks pushed in.
        c.FillFaded(body, Everywhere{} - Move(body, 0, 5), 3, WithAlpha(Hex(0x9A4A00), 0.5f));
        Add(c, "buttonPressed", kUiPpu, {0.5f, 0.5f}, {28, 28, 28, 28});
    }
    {
        Canvas c(96, 96);
        const Circle lip{{48, 51}, 40}, body{{48, 46}, 40};
        c.Fill(Grow(lip | body, 3), kInk);
        c.Fill(lip, kOrangeDark);
        c.Fill(body, Vertical(6, 86, Stops{{0.0f, kOrangeLight}, {0.6f, kOrange}, {1.0f, Hex(0xF58A00)}}));
        c.Fill(body & Ellipse{{48, 24}, 27, 13}, WithAlpha(kWhite, 0.3f));
        Add(c, "buttonRound", kUiPpu);
    }
    {
        // Near-white, made to be tinted: the menu's coloured buttons and the language chips.
        Canvas c(128, 64);
        // The same lip, body and border as "button", so the tinted buttons get the same outline
        // and corners.
        const RoundRect lip{4, 10, 124, 60, 22}, body{4, 4, 124, 54, 22};
        c.Fill(Grow(lip | body, 3), kInk);
        c.Fill(lip, Hex(0xA9A3BF));
        c.Fill(body, Vertical(4, 54, Stops{{0.0f, kWhite}, {0.6f, Hex(0xF1EEF8)}, {1.0f, Hex(0xD9D4E8)}}));
        c.Fill(RoundRect{14, 8, 114, 24, 8}, WithAlpha(kWhite, 0.5f));
        Add(c, "buttonLight", kUiPpu, {0.5f, 0.5f}, {28, 28, 28, 28});
    }
}

void DrawPanel() {
    Canvas c(128, 128);
    const RoundRect body{7, 7, 121, 119, 28};
    c.Shadow(body, 0, 5, 4, kShadow);
    c.Fill(Grow(body, 4), kInk);
    c.Fill(body, kCream);
    c.Fill(Edge(RoundRect{17, 17, 111, 109, 18}, 3), kCreamDark);
    c.Fill(RoundRect{20, 10, 108, 14, 2}, WithAlpha(kWhite, 0.8f));
    // Outer corner (7 + 28) and inner frame (17 + 18) both end 35 px from the side, so the border
    // of 40 takes in both curves.
    Add(c, "panel", kUiPpu, {0.5f, 0.5f}, {40, 40, 40, 40});
}

void DrawBars() {
    {
        Canvas c(64, 32);
        const RoundRect track{1, 1, 63, 31, 15};
        c.Fill(track, WithAlpha(kInk, 0.85f));
        c.FillFaded(track, Everywhere{} - Move(track, 0, 4), 2.5f, WithAlpha(Hex(0x12091F), 0.7f));
        c.Fill(track & Edge(Move(track, 0, -1), 1.5f), WithAlpha(kWhite, 0.18f));
        Add(c, "barBack", kUiPpu, {0.5f, 0.5f}, {15, 15, 15, 15});
    }
    {
        Canvas c(64, 32);
        // Set 2 px further in than the track of "barBack" on a canvas of the same size, so a dark
        // rim stays visible round the fill.
        const RoundRect fill{3, 3, 61, 29, 13};
        c.Fill(fill, Vertical(3, 29, Stops{{0.0f, kWhite}, {0.5f, Hex(0xF4F2FB)}, {1.0f, Hex(0xCFC9EA)}}));
        c.Fill(Capsule{{12, 9.5f}, {52, 9.5f}, 2.5f}, WithAlpha(kWhite, 0.9f));
        Add(c, "barFill", kUiPpu, {0.5f, 0.5f}, {15, 15, 15, 15});
    }
}

// White glyphs with a soft dark shadow, readable on any button colour.
template <Shape S>
void Icon(const std::string& name, const S& glyph) {
    // The glyph is a shape without colour, laid out for 64 px. It gets no ink outline, just a
    // shadow, so that a tint colours the whole glyph.
    Canvas c(64, 64);
    c.Shadow(glyph, 0, 2.5f, 2.5f, WithAlpha(kInk, 0.45f));
    c.Fill(Grow(glyph, 0.5f), kWhite);
    Add(c, name, kUiPpu);
}

void DrawIcons() {
    Icon("pauseIcon", RoundRect{17, 14, 28, 50, 4} | RoundRect{36, 14, 47, 50, 4});
    Icon("playIcon", Grow(Polygon{{{23, 16}, {48, 32}, {23, 48}}}, 3.5f));
    // Shared by both sound icons, so the speaker stays in place when one is swapped for the other.
    const auto speaker = RoundRect{11, 24, 22, 40, 2.5f} | Grow(Polygon{{{20, 25}, {32, 15}, {32, 49}, {20, 39}}}, 1.5f);
    Icon("soundOn", speaker | Polyline{Arc({30, 32}, 10, -45, 45, 10), 2.8f} | Polyline{Arc({30, 32}, 18, -45, 45, 12), 2.8f});
    Icon("soundOff", speaker | Capsule{{40, 25}, {53, 39}, 3} | Capsule{{53, 25}, {40, 39}, 3});
    const auto note = Ellipse{{20, 46}, 7.5f, 5.5f} | Ellipse{{44, 42}, 7.5f, 5.5f} | Capsule{{26.5f, 46}, {26.5f, 16}, 2.2f} |
                      Capsule{{50.5f, 42}, {50.5f, 12}, 2.2f} | Polygon{{{24.5f, 13}, {52.5f, 9}, {52.5f, 17}, {24.5f, 21}}};
    Icon("musicIcon", note);

    // The menu's icons.
    const auto cup = Polygon{{{16, 12}, {48, 12}, {45, 30}, {38, 37}, {26, 37}, {19, 30}}} | Edge(Circle{{16, 21}, 7}, 2.2f) |
                     Edge(Circle{{48, 21}, 7}, 2.2f) | RoundRect{29, 35, 35, 46, 1} | RoundRect{20, 45, 44, 52, 3};
    Icon("trophyIcon", cup);
    // The hook of the question mark runs from 180 to 405 degrees, which is 45 past the full turn.
    // It ends at about {39.1, 30.1}, exactly where the first stroke of the stem begins.
    Icon("helpIcon", Polyline{Arc({32, 23}, 10, 180, 405, 14), 4.2f} | Capsule{{39.1f, 30.1f}, {32, 37}, 4.2f} |
                         Capsule{{32, 37}, {32, 40}, 4.2f} | Circle{{32, 51}, 4.6f});
    Icon("shareIcon", Circle{{44, 16}, 7} | Circle{{20, 32}, 7} | Circle{{44, 48}, 7} | Capsule{{20, 32}, {44, 16}, 2.5f} |
                          Capsule{{20, 32}, {44, 48}, 2.5f});
    Icon("starIcon", Grow(Star({32, 34}, 22, 9.5f), 1.5f));
    const auto box = RoundRect{13, 28, 51, 53, 3} | RoundRect{10, 20, 54, 29, 3};
    const auto bow = Edge(Ellipse{{25, 15}, 7, 4.5f}, 2.5f) | Edge(Ellipse{{39, 15}, 7, 4.5f}, 2.5f);
    // The ribbon is a gap cut through the box, and the bow is joined on afterwards, so the cut
    // does not go through it.
    Icon("giftIcon", (box - RoundRect{29, 19, 35, 54, 0}) | bow);
    Icon("cartIcon", Polyline{{{7, 14}, {15, 14}, {22, 40}, {48, 40}}, 3} | Polygon{{{16, 19}, {55, 19}, {50, 34}, {21, 34}}} |
                         Circle{{25, 49}, 4.5f} | Circle{{45, 49}, 4.5f});
    Icon("gamesIcon", RoundRect{12, 12, 29, 29, 4} | RoundRect{35, 12, 52, 29, 4} | RoundRect{12, 35, 29, 52, 4} |
                          Circle{{43.5f, 43.5f}, 9});
    Icon("cameraIcon", Edge(RoundRect{11, 11, 53, 53, 12}, 2.8f) | Edge(Circle{{32, 32}, 10}, 2.8f) | Circle{{44.5f, 19.5f}, 3});
}

void DrawPlainPieces() {
    {
        Canvas c(4, 4);
        c.Fill(Everywhere{}, kWhite);
        // Four pixels at 4 pixels a unit make the sprite exactly 1 by 1 unit, so its scale is its
        // size in world units.
        Add(c, "white", 4);
    }
    {
        Canvas c(32, 32);
        c.Fill(Circle{{16, 16}, 16}, Radial{{16, 16}, 16, Stops{{0.0f, kWhite}, {0.35f, WithAlpha(kWhite, 0.8f)}, {0.7f, WithAlpha(kWhite, 0.3f)}, {1.0f, WithAlpha(kWhite, 0)}}});
        Add(c, "dot", 160);
    }
}

// ---------------------------------------------------------------- play field

// One screen of background, drawn so its top continues its bottom; the
// texture holds it twice.
void DrawBackground() {
    constexpr int W = 270, H = 480;
    Canvas tile(W, H);
    const float fw = static_cast<float>(W);
    // Lighter down the middle, darker at the edges where the walls are, with
    // soft diagonal stripes whose period divides the tile height so they wrap.
    const Stops across{{0.0f, Mix(kVioletDark, kInk, 0.4f)}, {0.1f, kVioletDark}, {0.5f, kVioletLight}};  // edge to middle
    constexpr int kStripe = 60;
    std::array<Rgba, W> column;
    // A pixel's colour needs just its column's colour and the stripe at (x + y) % 60, so both are
    // worked out once here and not anew for each of the 270 * 480 pixels.
    std::array<float, kStripe> stripe;
    for (int x = 0; x < W; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / fw;
        // Folds the right half onto the left, which is why the stops above end at 0.5: the first
        // and the last column get the same colour.
        column[static_cast<std::size_t>(x)] = across.At(u < 0.5f ? u : 1 - u);
    }
    for (int k = 0; k < kStripe; ++k) {
        const float t = (static_cast<float>(k) + 0.5f) / kStripe;
        // A stripe fades in over the first 8 % of the period and out again between 42 and 50 %,
        // adding at most 4.5 % white. The other half stays plain, so the pattern meets itself
        // softly where k wraps from 59 to 0.
        stripe[static_cast<std::size_t>(k)] = 0.045f * Canvas::Smooth(0.0f, 0.08f, t) * (1 - Canvas::Smooth(0.42f, 0.5f, t));
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            tile.at(x, y) = WithAlpha(Mix(column[static_cast<std::size_t>(x)], kWhite, stripe[static_cast<std::size_t>((x + y) % kStripe)]), 1);
    Jitter j{0x5EEDu};
    auto wrapped = [&](auto&& draw, float y) {
        // Draws the shape three times, one tile height apart, so what sticks out below appears at
        // the top and the other way round. A circle at y = 470 with radius 20 runs past 480; its
        // copy at -10 paints the missing part. Nothing wraps sideways.
        for (float dy : {-static_cast<float>(H), 0.0f, static_cast<float>(H)}) draw(y + dy);
    };
    for (int i = 0; i < 16; ++i) {
        // Declared in this order, and so drawn from the jitter in this order; moving one changes
        // every shape that follows.
        const float x = j.Range(0, fw), y = j.Range(0, static_cast<float>(H)), r = j.Range(5, 26);
        const float a = j.Range(0.12f, 0.28f);
        wrapped([&](float yy) {
            tile.Fill(Circle{{x, yy}, r}, Radial{{x - r * 0.3f, yy - r * 0.35f}, r * 1.4f,
                                                 Stops(WithAlpha(Hex(0xB4A8FA), a), WithAlpha(Hex(0x9C8CF5), a * 0.5f))});
            tile.Fill(Edge(Circle{{x, yy}, r - 1}, 1.5f), WithAlpha(kWhite, a * 0.5f));
        }, y);
    }
    for (int i = 0; i < 14; ++i) {
        // At least 8 px from the sides with a radius of at most 7, so no star is cut at the left
        // or right edge.
        const float x = j.Range(8, fw - 8), y = j.Range(0, static_cast<float>(H)), r = j.Range(3, 7);
        const float a = j.Range(0.35f, 0.7f);
        wrapped([&](float yy) { tile.Fill(Star({x, yy}, r, r * 0.28f, 4), WithAlpha(kWhite, a)); }, y);
    }
    engine::Texture t = tile.ToTexture("background", true);
    t.height = 2 * H;
    const std::size_t half = t.rgba.size();
    // The resize may move the pixels, so the iterators for the copy are taken after it. `half` is
    // read before, while it still is the size of one tile.
    t.rgba.resize(2 * half);
    std::copy_n(t.rgba.begin(), half, t.rgba.begin() + static_cast<std::ptrdiff_t>(half));
    AddTexture(std::move(t));
    // Not done through Add, which would take the canvas's height of 480. At 48 pixels a unit the
    // sprite is 5.625 units wide and 20 high, and the picture repeats after 10.
    AddSprite("background", W, 2 * H, 48);
}

void DrawWall() {
    Canvas c(32, 256);
    c.Fill(Everywhere{}, Horizontal(0, 32, Stops{{0.0f, kInk}, {0.2f, kVioletDark}, {0.5f, kViolet}, {0.8f, kVioletDark}, {1.0f, kInk}}));
    // The rail starts above the canvas and ends below it, so its rounded ends are cut away and it
    // runs on without a break when the wall repeats.
    c.Fill(RoundRect{5, -2, 7, 258, 1}, WithAlpha(kVioletLight, 0.8f));
    c.Fill(RoundRect{25, -2, 27, 258, 1}, WithAlpha(kVioletLight, 0.8f));
    // Four plates of 64 px fill the height of 256 exactly, so the plate pattern also fits where
    // one copy of the wall meets the next.
    for (int k = 0; k < 4; ++k) {
        const float y = 64.0f * static_cast<float>(k);
        c.Fill(RoundRect{0, y, 32, y + 2, 0}, WithAlpha(kInk, 0.8f));
        c.Outlined(Circle{{16, y + 32}, 3.5f}, 1.5f, kInk, kVioletLight);
    }
    Add(c, "wall", 64, {0.5f, 0.5f}, {0, 0, 0, 0}, true);
}

}  // namespace

// Paints entry 0 of the looks at the wanted size and hands the texture to the caller. It does not
// add it to the library, although it carries the same name as the 128 px picture there.
engine::Texture MenuBrainPicture(int pixels) {
    return PaintBrain(kBrainLooks[0], BrainSilhouette(), pixels).ToTexture("brain1");
}

// Runs all drawing steps, either one after the other straight into the libraries, or on several
// threads into one buffer per step that is merged at the end. A new step must be listed in kSteps
// and must not rely on what another step has added.
void GenerateArt() {
    // The steps share nothing but the libraries, so they run on a few
    // threads: the pictures are most of the start-up's work.
    static constexpr void (*kSteps[])() = {DrawBrains, DrawCrushedBrain, DrawCannons, DrawCannonBase, DrawBullets,
                                          DrawBulletLooks, DrawWornItems, DrawHearts, DrawBomb, DrawHourglass,
                                          DrawCoin, DrawGem, DrawCross, DrawButtons, DrawPanel,
                                          DrawBars, DrawIcons, DrawPlainPieces, DrawBackground, DrawWall};
    constexpr std::size_t kCount = std::size(kSteps);
    const unsigned cores = engine::compat::kThreads ? std::thread::hardware_concurrency() : 1;
    // At most three helpers beside this thread: 8 cores give 3, 2 cores give 1.
    // hardware_concurrency may return 0 when it does not know; the test keeps the unsigned
    // subtraction from wrapping round and leaves no helpers.
    const std::size_t helpers = std::min<std::size_t>(cores > 1 ? cores - 1 : 0, 3);
    if (helpers == 0) {
        // `drawing` is null here, so the steps add to the libraries directly and in order.
        for (auto step : kSteps) step();
        return;
    }
    // Made at full size before any thread starts and not resized later, because the workers hold
    // pointers to its elements.
    std::vector<Drawn> drawn(kCount);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add gives each index to exactly one worker, so no step runs twice. A worker stops
        // at the first index past the end; slow steps just leave more of the others to the rest.
        for (std::size_t i; (i = next.fetch_add(1)) < kCount;) {
            drawing = &drawn[i];
            kSteps[i]();
            // This thread runs `work` too, so the pointer has to be cleared, or a later AddTexture
            // or AddSprite on it would write into a buffer that no longer exists.
            drawing = nullptr;
        }
    };
    {
        std::vector<std::thread> threads;
        try {
            for (std::size_t k = 0; k < helpers; ++k) threads.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those made and this one share the steps.
        }
        // Takes part in the drawing itself, so all steps get done even if not one helper could be
        // started.
        work();
        // The workers use `drawn`, `next` and `work` by reference, so all must have ended before
        // the merge reads the buffers and before these locals go away.
        for (auto& t : threads) t.join();
    }
    // Goes through the buffers in the order of kSteps, not in the order the steps finished, so the
    // libraries come out the same whatever the threads' timing.
    for (Drawn& d : drawn) {
        for (auto& t : d.textures) engine::TextureLibrary::Add(std::move(t));
        for (auto& sp : d.sprites) engine::SpriteLibrary::Add(std::move(sp));
    }
}

}  // namespace assets
