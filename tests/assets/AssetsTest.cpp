// The generated pictures and sounds: every name the game asks for exists and
// is well formed, tiles and music loops join without a seam, and generating
// twice changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Art.h"
#include "assets/Assets.h"
#include "assets/Sound.h"
#include "assets/Synth.h"
#include "platform/Audio.h"
#include "platform/Render.h"

using namespace engine;

namespace {

const char* const kPictures[] = {
    "brain1", "brain2", "brain3", "brain4", "brainCrushed", "cannon", "cannonBase", "bullet", "bulletCombo",
    "heart", "heartEmpty", "bomb", "slowTime", "coin", "gem", "cross", "button", "buttonPressed", "buttonRound",
    "panel", "barBack", "barFill", "pauseIcon", "playIcon", "soundOn", "soundOff", "musicIcon", "white", "dot",
    "background", "wall",
};
const char* const kSliced[] = {"button", "buttonPressed", "panel", "barBack", "barFill"};
const char* const kCues[] = {"clickS", "crushS", "explosionS", "shootS", "buyS", "gameoverS", "winS", "loselifeS"};
const char* const kLoops[] = {"standardMusicLoop", "gameMusicLoop"};

class Assets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GenerateAssets(); }

    static SpriteRef Picture(const std::string& name) { return SpriteLibrary::Has(name) ? SpriteLibrary::Get(name) : nullptr; }

    // Mean absolute byte difference between two rows of a texture.
    static double RowDifference(const Texture& t, int a, int b) {
        const std::size_t row = static_cast<std::size_t>(t.width) * 4;
        double sum = 0;
        for (std::size_t i = 0; i < row; ++i)
            sum += std::abs(int{t.rgba[static_cast<std::size_t>(a) * row + i]} - int{t.rgba[static_cast<std::size_t>(b) * row + i]});
        return sum / static_cast<double>(row);
    }
};

TEST_F(Assets, EveryPictureHasAWellFormedTexture) {
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        const SpriteRef s = Picture(name);
        ASSERT_NE(s, nullptr);
        const TextureRef t = TextureLibrary::Get(s->textureName());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4);
        EXPECT_GT(s->pixelWidth, 0);
        EXPECT_GT(s->pixelHeight, 0);
        EXPECT_LE(s->pixelWidth, t->width);
        EXPECT_LE(s->pixelHeight, t->height);
        EXPECT_GT(s->pixelsPerUnit, 0);
        EXPECT_TRUE(s->pivot.x >= 0 && s->pivot.x <= 1 && s->pivot.y >= 0 && s->pivot.y <= 1);
        bool drawn = false;
        for (std::size_t i = 3; i < t->rgba.size() && !drawn; i += 4) drawn = t->rgba[i] > 0;
        EXPECT_TRUE(drawn) << "nothing drawn";
    }
}

TEST_F(Assets, WorldSizesSuitThePlayField) {
    const struct {
        const char* name;
        float minW, maxW, minH, maxH;
    } sizes[] = {
        {"brain1", 0.6f, 0.8f, 0.6f, 0.8f},       {"brain2", 0.6f, 0.8f, 0.6f, 0.8f},
        {"brain3", 0.6f, 0.8f, 0.6f, 0.8f},       {"brain4", 0.6f, 0.8f, 0.6f, 0.8f},
        {"brainCrushed", 0.6f, 0.8f, 0.6f, 0.8f}, {"cannon", 0.3f, 0.7f, 0.9f, 1.1f},
        {"bullet", 0.25f, 0.35f, 0.25f, 0.35f},   {"white", 1, 1, 1, 1},
        // One screen wide, two screens high: a moving background covers the view.
        {"background", 5.625f, 5.625f, 20, 20},
    };
    for (const auto& e : sizes) {
        SCOPED_TRACE(e.name);
        const SpriteRef s = Picture(e.name);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->width(), e.minW - 1e-4f);
        EXPECT_LE(s->width(), e.maxW + 1e-4f);
        EXPECT_GE(s->height(), e.minH - 1e-4f);
        EXPECT_LE(s->height(), e.maxH + 1e-4f);
    }
}

TEST_F(Assets, BackgroundRepeatsAfterHalfItsHeight) {
    const TextureRef t = TextureLibrary::Get("background");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->repeat);
    ASSERT_EQ(t->height % 2, 0);
    const auto half = t->rgba.begin() + static_cast<std::ptrdiff_t>(t->rgba.size() / 2);
    EXPECT_TRUE(std::equal(t->rgba.begin(), half, half, t->rgba.end()));
    EXPECT_GT(std::count_if(t->rgba.begin(), half, [&](std::uint8_t v) { return v != t->rgba[0]; }), 0) << "a flat picture";
}

// Where a tile meets its next copy, rows differ no more than anywhere inside it.
TEST_F(Assets, TiledPicturesJoinWithoutASeam) {
    const struct {
        const char* name;
        int copies;  // of the repeating picture in the texture
    } tiles[] = {{"background", 2}, {"wall", 1}};
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.name);
        const TextureRef t = TextureLibrary::Get(tile.name);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->repeat);
        const int period = t->height / tile.copies;
        double inside = 0;
        for (int y = 1; y < period; ++y) inside = std::max(inside, RowDifference(*t, y - 1, y));
        EXPECT_LE(RowDifference(*t, period - 1, 0), inside);
    }
}

TEST_F(Assets, SlicedPicturesKeepTheirBordersInside) {
    for (const char* name : kSliced) {
        SCOPED_TRACE(name);
        const SpriteRef s = Picture(name);
        ASSERT_NE(s, nullptr);
        const float left = s->border[0], bottom = s->border[1], right = s->border[2], top = s->border[3];
        EXPECT_TRUE(left > 0 && bottom > 0 && right > 0 && top > 0);
        EXPECT_LT(left + right, static_cast<float>(s->pixelWidth));
        EXPECT_LT(bottom + top, static_cast<float>(s->pixelHeight));
    }
}

TEST_F(Assets, EveryClipIsAudibleAndInRange) {
    std::vector<const char*> all(std::begin(kCues), std::end(kCues));
    all.insert(all.end(), std::begin(kLoops), std::end(kLoops));
    for (const char* name : all) {
        SCOPED_TRACE(name);
        const AudioClipRef c = AudioLibrary::Get(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, name);
        EXPECT_GT(c->sampleRate, 0);
        ASSERT_TRUE(c->channels == 1 || c->channels == 2);
        ASSERT_FALSE(c->samples.empty());
        EXPECT_EQ(c->samples.size() % static_cast<std::size_t>(c->channels), 0u);
        float peak = 0;
        for (float v : c->samples) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GE(peak, 0.1f) << "too quiet to hear";
    }
}

TEST_F(Assets, CuesAreShortAndStartAndEndInSilence) {
    for (const char* name : kCues) {
        SCOPED_TRACE(name);
        const AudioClipRef c = AudioLibrary::Get(name);
        ASSERT_NE(c, nullptr);
        ASSERT_FALSE(c->samples.empty());
        EXPECT_GE(c->length(), 0.05f);
        EXPECT_LE(c->length(), 1.2f + 1e-3f);
        EXPECT_LE(std::abs(c->samples.front()), 0.01f);
        EXPECT_LE(std::abs(c->samples.back()), 0.01f);
        // The last two milliseconds fade out rather than stop.
        const auto tail = static_cast<std::size_t>(c->sampleRate / 500 * c->channels);
        ASSERT_LT(tail, c->samples.size());
        float loudest = 0;
        for (std::size_t i = c->samples.size() - tail; i < c->samples.size(); ++i) loudest = std::max(loudest, std::abs(c->samples[i]));
        EXPECT_LE(loudest, 0.1f);
    }
}

TEST_F(Assets, MusicLoopsJoinWithoutASeam) {
    for (const char* name : kLoops) {
        SCOPED_TRACE(name);
        const AudioClipRef c = AudioLibrary::Get(name);
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->length(), 8.0f);
        EXPECT_LE(c->length(), 16.5f);
        const std::size_t ch = static_cast<std::size_t>(c->channels), n = c->samples.size() / ch;
        ASSERT_GT(n, 2u);
        for (std::size_t k = 0; k < ch; ++k) {
            double mean = 0;
            for (std::size_t i = 1; i < n; ++i) mean += std::abs(c->samples[i * ch + k] - c->samples[(i - 1) * ch + k]);
            mean /= static_cast<double>(n - 1);
            const double seam = std::abs(c->samples[k] - c->samples[(n - 1) * ch + k]);
            EXPECT_LE(seam, mean) << "the end jumps to the start";
        }
    }
}

// A note that rings past the end of a loop goes on at its start: the loop
// with the note half a beat before the end is the loop with the note at the
// start, turned round by half a beat.
TEST(LoopMixer, TailsPastTheEndGoOnAtTheStart) {
    using namespace assets::synth;
    constexpr int kRate = 8000;
    LoopMixer late(kRate, 60, 4), early(kRate, 60, 4);
    late.Note(Instrument::Keys, 3.5, 1, 60, 1);
    early.Note(Instrument::Keys, 0, 1, 60, 1);
    const std::vector<float> a = late.Take(1), b = early.Take(1);
    ASSERT_EQ(a.size(), b.size());
    const std::size_t shift = a.size() - kRate / 2;
    for (std::size_t i = 0; i < b.size(); ++i) ASSERT_NEAR(a[(i + shift) % a.size()], b[i], 1e-6f) << "at sample " << i;
}

TEST_F(Assets, GeneratingAgainChangesNothing) {
    const TextureRef texture = TextureLibrary::Get("brain1");
    const SpriteRef sprite = SpriteLibrary::Get("brain1");
    const AudioClipRef clip = AudioLibrary::Get("gameMusicLoop");
    GenerateAssets();
    EXPECT_EQ(TextureLibrary::Get("brain1"), texture);
    EXPECT_EQ(SpriteLibrary::Get("brain1"), sprite);
    EXPECT_EQ(AudioLibrary::Get("gameMusicLoop"), clip);

    // Drawn afresh, the pictures and sounds come out the same.
    RegenerateAssets();
    ASSERT_NE(TextureLibrary::Get("brain1"), texture);
    EXPECT_EQ(TextureLibrary::Get("brain1")->rgba, texture->rgba);
    EXPECT_EQ(AudioLibrary::Get("gameMusicLoop")->samples, clip->samples);
}

// Without a second thread the first frame shows before the sounds are made:
// the clips a scene took while they were silent must be the ones that then
// sound, with the same samples as clips made at once.
TEST_F(Assets, SoundsNamedFirstAreFilledInTheClipsAlreadyHeld) {
    std::vector<std::pair<std::string, AudioClip>> whole;
    for (const char* name : kCues) whole.emplace_back(name, *AudioLibrary::Get(name));
    for (const char* name : kLoops) whole.emplace_back(name, *AudioLibrary::Get(name));
    AudioLibrary::Clear();

    assets::NameSounds();
    std::vector<AudioClipRef> held;
    for (const auto& [name, clip] : whole) {
        const AudioClipRef silent = AudioLibrary::Get(name);
        ASSERT_NE(silent, nullptr) << name;
        EXPECT_TRUE(silent->samples.empty()) << name;
        EXPECT_EQ(silent->sampleRate, clip.sampleRate) << name;
        held.push_back(silent);
    }
    assets::FillSounds();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(AudioLibrary::Get(whole[i].first), held[i]) << whole[i].first;
        EXPECT_EQ(held[i]->samples, whole[i].second.samples) << whole[i].first;
    }
}

// The desktop icon is the menu's brain drawn at other sizes: at 128 px it is
// the game's own picture, and larger or smaller it is the same picture, not a
// corner of it or a blurred one. Each icon is shrunk by averaging blocks of
// pixels to the size both share and compared there, colour weighted by cover.
TEST_F(Assets, TheMenuBrainDrawnAtOtherSizesIsTheSamePicture) {
    const TextureRef brain = TextureLibrary::Get("brain1");
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(assets::MenuBrainPicture(128).rgba, brain->rgba);

    // Premultiplied mean of each `block` x `block` square of t, as floats 0..255.
    const auto shrink = [](const Texture& t, int block) {
        const int n = t.width / block;
        std::vector<double> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4, 0.0);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
                double* o = &out[(static_cast<std::size_t>(y / block) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x / block)) * 4];
                const double a = p[3] / 255.0;
                for (int c = 0; c < 3; ++c) o[c] += p[c] * a / (block * block);
                o[3] += p[3] / static_cast<double>(block * block);
            }
        return out;
    };
    const auto meanDifference = [](const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
        return sum / static_cast<double>(a.size());
    };
    struct Case {
        int pixels, iconBlock, brainBlock;  // both shrink to pixels / iconBlock
    };
    for (const Case c : {Case{256, 2, 1}, Case{48, 3, 8}}) {
        SCOPED_TRACE(c.pixels);
        const Texture icon = assets::MenuBrainPicture(c.pixels);
        ASSERT_EQ(icon.width, c.pixels);
        ASSERT_EQ(icon.height, c.pixels);
        ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(c.pixels) * static_cast<std::size_t>(c.pixels) * 4);
        // Within a level or two of 255 on average: the edges and thin lines fall a little differently.
        EXPECT_LT(meanDifference(shrink(icon, c.iconBlock), shrink(*brain, c.brainBlock)), 2.0);
    }
}

}  // namespace
