/*
 * Turns wave tables, noise, filters and envelopes into sample buffers, and sums such buffers into
 * a loop of fixed length. The tables are built on first use and shared by the oscillators. In
 * LoopMixer, Phrase turns text into Note calls; Note and Chord get their sound from Render, which
 * caches it without gain, and AddWrapped adds it to the mix, as it does for the drum sounds given
 * to Hit. Take scales the mix and moves it out, so it must be the last call. The drum functions
 * end in Finish with a peak of 1, which leaves their loudness to the gain of each hit.
 */
#include "assets/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

namespace assets::synth {

namespace {

struct Tables {
    // Indexed by the value of Wave. The extra entry lets Lookup read the point after the last one
    // when it interpolates.
    std::array<std::array<float, kTableSize + 1>, 3> wave{};
    Tables() {
        auto& sine = wave[static_cast<std::size_t>(Wave::Sine)];
        for (int i = 0; i < kTableSize; ++i) sine[static_cast<std::size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
        // Harmonics read from the sine table; a sigma factor tames the ringing
        // of the cut-off series, and the low harmonic counts keep the waves
        // free of aliasing for the notes we play.
        auto build = [&](Wave w, int harmonics, bool oddOnly, bool alternate) {
            auto& t = wave[static_cast<std::size_t>(w)];
            float peak = 0;
            for (int i = 0; i < kTableSize; ++i) {
                float v = 0;
                for (int n = 1; n <= harmonics; ++n) {
                    if (oddOnly && n % 2 == 0) continue;
                    // n runs from 1 to harmonics, so x stays above 0 and below pi: the division is
                    // defined and sigma is positive. With 11 harmonics sigma falls from about 0.99
                    // at n = 1 to about 0.09 at n = 11.
                    const float x = kPi * static_cast<float>(n) / static_cast<float>(harmonics + 1);
                    const float sigma = std::sin(x) / x;
                    // The alternating case gives a triangle: 1, -1/9, 1/25, -1/49 for n = 1, 3, 5,
                    // 7. The other gives a square from plain 1/n.
                    float amp = alternate ? 1.0f / static_cast<float>(n * n) * (((n - 1) / 2) % 2 == 0 ? 1.0f : -1.0f)
                                          : 1.0f / static_cast<float>(n);
                    // Stepping through the sine n times as fast gives harmonic n, so the sine
                    // table must be filled before build runs.
                    v += amp * sigma * sine[static_cast<std::size_t>((i * n) % kTableSize)];
                }
                t[static_cast<std::size_t>(i)] = v;
                peak = std::max(peak, std::abs(v));
            }
            for (int i = 0; i < kTableSize; ++i) t[static_cast<std::size_t>(i)] /= peak;
        };
        build(Wave::Square, 11, true, false);
        build(Wave::Triangle, 9, true, true);
        // Comes after build, since the closing entry has to copy the final, peak-scaled first one.
        for (auto& t : wave) t[kTableSize] = t[0];
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

float MidiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

const float* Table(Wave w) { return tables().wave[static_cast<std::size_t>(w)].data(); }

void Filter::Set(float cutoffHz, float q, int rate) {
    // The upper limit keeps the tangent below away from its pole at half the sample rate. Only
    // coefficients change in Set; the filter state stays, so a sweep can call it in the middle of
    // a sound.
    const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * static_cast<float>(rate));
    const float g = std::tan(kPi * fc / static_cast<float>(rate));
    k_ = 1.0f / std::max(q, 0.1f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void Filter::Run(float in) {
    const float v3 = in - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    // Both outputs are solved from the old state, so ic1_ and ic2_ may be updated only after this
    // line.
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low = v2;
    band = v1;
    high = in - k_ * v1 - v2;
}

void Finish(std::vector<float>& s, int rate, float peak) {
    float top = 0;
    for (float v : s) top = std::max(top, std::abs(v));
    const float scale = top > 0 ? peak / top : 0;
    // Fade lengths of 1 ms and 4 ms: 44 and 176 samples at 44100 Hz, 22 and 88 at 22050 Hz. The
    // peak is measured before the fades, so a cue that is loudest inside one ends up below the
    // requested peak.
    const std::size_t in = static_cast<std::size_t>(rate / 1000), out = static_cast<std::size_t>(rate / 250);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float g = scale;
        if (i < in) g *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(in));
        const std::size_t left = s.size() - 1 - i;
        if (left < out) g *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(left) / static_cast<float>(out));
        s[i] *= g;
    }
}

// ---------------------------------------------------------------- music

LoopMixer::LoopMixer(int rate, double bpm, int beats)
    : rate_(rate), samplesPerBeat_(60.0 / bpm * rate),
      mix_(static_cast<std::size_t>(std::llround(samplesPerBeat_ * beats)), 0.0f) {}

std::size_t LoopMixer::SampleAt(double beat) const {
    // Signed on purpose: the remainder of a negative beat is negative and is moved up by one loop
    // below. The loop must not be empty, as n is the divisor.
    const auto n = static_cast<long long>(mix_.size());
    long long i = std::llround(beat * samplesPerBeat_) % n;
    if (i < 0) i += n;
    return static_cast<std::size_t>(i);
}

void LoopMixer::AddWrapped(const std::vector<float>& s, std::size_t at, float gain) {
    const std::size_t n = mix_.size();
    std::size_t j = at % n, k = 0;
    // Straight runs up to the end of the loop, then on from its start.
    while (k < s.size()) {
        // For a loop of 352800 samples and a 5000-sample sound placed at 350000, the first run is
        // 2800 and the second puts 2200 at the start. A sound longer than the loop goes round
        // again.
        const std::size_t run = std::min(s.size() - k, n - j);
        float* out = mix_.data() + j;
        const float* in = s.data() + k;
        for (std::size_t i = 0; i < run; ++i) out[i] += in[i] * gain;
        k += run;
        j = 0;
    }
}

void LoopMixer::Hit(const std::vector<float>& sound, double beat, float gain) { AddWrapped(sound, SampleAt(beat), gain); }

void LoopMixer::Note(Instrument inst, double beat, double beats, int midi, float gain) {
    const auto gate = static_cast<std::size_t>(std::llround(std::max(0.0, beats * samplesPerBeat_)));
    AddWrapped(Render(inst, midi, gate), SampleAt(beat), gain);
}

void LoopMixer::Chord(Instrument inst, double beat, double beats, const std::vector<int>& notes, float gain) {
    const auto gate = static_cast<std::size_t>(std::llround(std::max(0.0, beats * samplesPerBeat_)));
    // Gain is not part of the key, so the same chord at another loudness reuses the stored sum.
    const auto key = std::make_tuple(static_cast<int>(inst), notes, gate);
    auto it = chords_.find(key);
    if (it == chords_.end()) {
        std::vector<float> sum;
        for (int m : notes) {
            const std::vector<float>& one = Render(inst, m, gate);
            if (sum.size() < one.size()) sum.resize(one.size(), 0.0f);
            for (std::size_t i = 0; i < one.size(); ++i) sum[i] += one[i];
        }
        it = chords_.emplace(key, std::move(sum)).first;
    }
    AddWrapped(it->second, SampleAt(beat), gain);
}

const std::vector<float>& LoopMixer::Render(Instrument inst, int midi, std::size_t gateSamples) {
    const auto key = std::make_tuple(static_cast<int>(inst), midi, gateSamples);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;

    const float rate = static_cast<float>(rate_);
    Envelope env;
    switch (inst) {
        case Instrument::Lead: env = {0.01f, 0.15f, 0.6f, 0.07f}; break;
        case Instrument::Keys: env = {0.003f, 0.35f, 0.3f, 0.08f}; break;
        case Instrument::Bass: env = {0.005f, 0.12f, 0.7f, 0.04f}; break;
        case Instrument::Bell: env = {0.002f, 0.12f, 0.0f, 0.06f}; break;
    }
    // The added sample keeps the release at least one sample long, so the division by releaseN is
    // defined.
    const auto releaseN = static_cast<std::size_t>(env.release * rate) + 1;
    std::vector<float> out(gateSamples + releaseN);

    // The envelope first, stepped sample by sample.
    {
        const float attackN = std::max(env.attack * rate, 1.0f);
        Decay dec(env.decay, rate);
        float held = 0;
        for (std::size_t i = 0; i < gateSamples; ++i) {
            const float fi = static_cast<float>(i);
            // dec is first stepped when the attack is over, so the decay begins at the full level
            // of 1 and sinks towards sustain. The last value of held is where the release starts,
            // so a gate shorter than the attack fades from the level it had reached.
            held = fi < attackN ? fi / attackN : env.sustain + (1 - env.sustain) * dec.Next();
            out[i] = held;
        }
        for (std::size_t i = 0; i < releaseN; ++i)
            out[gateSamples + i] = held * (1 - SmoothStep(0, 1, static_cast<float>(i) / static_cast<float>(releaseN)));
    }

    // Then the tone, phases kept within one cycle.
    const float inc = MidiHz(midi) / rate;
    const float* sine = Table(Wave::Sine);
    const float* square = Table(Wave::Square);
    const float* triangle = Table(Wave::Triangle);
    float ph = 0;
    auto step = [&](float by) {
        ph += by;
        if (ph >= 1) ph -= 1;
    };
    switch (inst) {
        case Instrument::Lead: {
            // Vibrato creeps in on held notes.
            Voice vibrato(Wave::Sine);
            const float vinc = 5.5f / rate, onset = 0.15f * rate, ramp = 0.2f * rate;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const float depth = 0.005f * std::clamp((static_cast<float>(i) - onset) / ramp, 0.0f, 1.0f);
                step(inc * (1 + depth * vibrato.Next(vinc)));
                out[i] *= 0.55f * Lookup(square, ph) + 0.45f * Lookup(triangle, ph);
            }
            break;
        }
        case Instrument::Keys: {
            // Two-operator FM: bright at the strike, mellow as it rings.
            Decay bright(1.0f / 9.0f, rate);
            for (float& v : out) {
                step(inc);
                const float index = 1.1f * bright.Next() + 0.2f;
                // 0.159 is about 1 / (2 pi) and turns the index from radians into cycles. The sum
                // can leave the range 0 to 1, which Lookup accepts.
                v *= Lookup(sine, ph + index * 0.159f * Lookup(sine, ph));
            }
            break;
        }
        case Instrument::Bass:
            for (float& v : out) {
                step(inc);
                v *= 0.65f * Lookup(triangle, ph) + 0.35f * Lookup(square, ph);
            }
            break;
        case Instrument::Bell: {
            Decay ping(0.05f, rate);
            for (float& v : out) {
                step(inc);
                // When ph wraps by one cycle, 3 * ph moves by three whole cycles, so the overtone
                // stays continuous.
                v *= Lookup(sine, ph) + 0.3f * ping.Next() * Lookup(sine, 3 * ph);
            }
            break;
        }
    }
    // Inserting into a std::map leaves references to its other entries valid, so a returned buffer
    // outlives later Render calls.
    return cache_.emplace(key, std::move(out)).first->second;
}

namespace {
// "C#5" -> 73; -1 when the text is no note.
int ParseNote(const std::string& s) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty()) return -1;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int pc = base[letter - 'A'];
    std::size_t i = 1;
    if (i < s.size() && s[i] == '#') {
        ++pc;
        ++i;
    } else if (i < s.size() && s[i] == 'b') {
        --pc;
        ++i;
    }
    // Exactly one octave digit must end the text. "A4" gives 12 * 5 + 9 = 69, which MidiHz maps to
    // 440 Hz; "r" has already failed the letter test.
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])) || i + 1 != s.size()) return -1;
    return 12 * (s[i] - '0' + 1) + pc;
}
}  // namespace

double LoopMixer::Phrase(Instrument inst, double beat, const std::string& text, double unit, float gain, float legato,
                         double echoBeats, float echoGain) {
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const auto colon = token.find(':');
        const std::string name = token.substr(0, colon);
        int len = 1;
        if (colon != std::string::npos) {
            // Up to three digits; anything else counts as one unit.
            const std::string l = token.substr(colon + 1);
            const bool digits = !l.empty() && l.size() <= 3 &&
                                std::all_of(l.begin(), l.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; });
            // The limit of three digits keeps std::stoi within range, so it cannot throw here.
            len = digits ? std::stoi(l) : 1;
        }
        const int midi = ParseNote(name);
        if (midi >= 0) {
            // legato shortens the sound but not the step: "G5:2" with unit 0.5 and legato 0.85
            // sounds for 0.85 beats, and the next token starts a full beat later. Rests and
            // unreadable names advance the beat too.
            Note(inst, beat, len * unit * legato, midi, gain);
            if (echoGain > 0) Note(inst, beat + echoBeats, len * unit * legato, midi, gain * echoGain);
        }
        beat += len * unit;
    }
    return beat;
}

std::vector<float> LoopMixer::Take(float peak) {
    float top = 0;
    for (float v : mix_) top = std::max(top, std::abs(v));
    if (top > 0)
        for (float& v : mix_) v *= peak / top;
    // The buffer leaves with the result, so the mixer has no loop to add to afterwards.
    return std::move(mix_);
}

// ---------------------------------------------------------------- drums

std::vector<float> Kick(int rate) {
    const float r = static_cast<float>(rate);
    std::vector<float> s(static_cast<std::size_t>(0.3f * r));
    Noise noise;
    Voice body(Wave::Sine);
    Decay pitch(0.035f, r), fade(0.09f, r), click(0.003f, r);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float attack = std::min(static_cast<float>(i) / (0.001f * r), 1.0f);
        // The pitch drops from 150 Hz towards 45 Hz. The noise click skips the attack ramp, which
        // would blunt it.
        s[i] = body.Next((45 + 105 * pitch.Next()) / r) * fade.Next() * attack + 0.25f * noise.Next() * click.Next();
    }
    Finish(s, rate, 1);
    return s;
}

std::vector<float> Snare(int rate) {
    const float r = static_cast<float>(rate);
    std::vector<float> s(static_cast<std::size_t>(0.2f * r));
    Noise noise;
    Filter f;
    f.Set(2500, 0.7f, rate);
    Voice tone(Wave::Sine);
    Decay rattle(0.05f, r), thump(0.03f, r);
    for (float& v : s) {
        f.Run(noise.Next());
        v = 0.8f * f.high * rattle.Next() + 0.5f * tone.Next(190 / r) * thump.Next();
    }
    Finish(s, rate, 1);
    return s;
}

std::vector<float> HiHat(int rate) {
    const float r = static_cast<float>(rate);
    std::vector<float> s(static_cast<std::size_t>(0.06f * r));
    Noise noise;
    Filter f;
    // The cutoff fits under the limit in Set even at 22050 Hz, where that limit is about 9922 Hz.
    f.Set(7000, 0.8f, rate);
    Decay fade(0.015f, r);
    for (float& v : s) {
        f.Run(noise.Next());
        v = f.high * fade.Next();
    }
    Finish(s, rate, 1);
    return s;
}

}  // namespace assets::synth
