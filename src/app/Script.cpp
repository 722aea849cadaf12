/*
 * Turns a line-based script into commands and plays them into a running engine, with input going
 * through the engine's queue and checks reading its objects, scene and stored settings. Load reads
 * a file and passes its text to Parse, which gives up at the first bad line. Step then feeds
 * commands to Run, and the outcome decides whether the next one follows at once, after a frame, or
 * not yet. A command that lasts several Steps keeps its state in waiting_ and waitUntil_, or in
 * releasePending_ and releaseAt_ for a press awaiting its release. The first failure is kept as a
 * "source:line: what" message and ends the play.
 */
#include "app/Script.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <typeinfo>

#include "platform/Compat.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/RunReport.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/UI.h"

using namespace engine;

namespace {

// A script is small; anything bigger is not one (and is not read into memory).
constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;
// Fractions far off the screen are pulled in so pixel and world coordinates stay finite.
constexpr double kFractionReach = 1e4;
// Real clocks add up frame times; a wait ends when it is due up to this much.
constexpr double kClockSlack = 1e-6;
// A failure line lists this many labels at most.
constexpr std::size_t kLabelsListed = 20;
// How long wait-text, wait-scene and wait-object hold unless told: far longer
// than any sign takes on a busy machine, short enough that a lost one ends the run.
constexpr double kWaitDeadline = 60;

// Only space and tab separate words. A carriage return is not blank, so Parse takes it off the
// line end itself.
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the raw
// type name stands in, so a dumped component still has a name.
std::string typeName(const Component& c) {
    const char* raw = typeid(c).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> pretty(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && pretty ? std::string(pretty.get()) : std::string(raw);
}

// `out` may have been written even when this returns false, for instance by a value that parsed
// but is not finite, so callers must test the result before using it.
bool finiteNumber(std::string_view word, double& out) {
    if (word.empty()) return false;
    return engine::compat::ParseDouble(word, out) && std::isfinite(out);
}

// Splits a line into its command word and the rest (after one separator;
// trailing blanks stay, since expect-text compares them too).
void splitCommand(std::string_view line, std::string_view& command, std::string_view& rest) {
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    // Just one separator is dropped after the command: "expect-text  Hi" with two spaces gives the
    // rest " Hi", and that leading space is then part of the text to match. Both results are views
    // into `line` and live no longer than it.
    std::size_t end = 0;
    while (end < line.size() && !blank(line[end])) ++end;
    command = line.substr(0, end);
    rest = end < line.size() ? line.substr(end + 1) : std::string_view{};
}

// The words of an argument list, up to a word that starts a comment.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && blank(s[i])) ++i;
        // '#' starts a comment only at the beginning of a word: "0.5 0.5 # middle" gives two
        // words, while "shot#1.png" stays one.
        if (i >= s.size() || s[i] == '#') break;
        std::size_t j = i;
        while (j < s.size() && !blank(s[j])) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Splits a trailing "within SECONDS" off `rest` into `seconds`. False when
// "within" stands second to last without a number >= 0 after it.
bool splitDeadline(std::string_view& rest, double& seconds) {
    // Works from the end backwards, so the text before may hold anything. "Game over within 5"
    // finds the last word "5", then "within" before it, and leaves "Game over" in `rest` with
    // `seconds` at 5.
    std::string_view t = rest;
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    std::size_t lastStart = t.size();
    while (lastStart > 0 && !blank(t[lastStart - 1])) --lastStart;
    std::string_view head = t.substr(0, lastStart);
    while (!head.empty() && blank(head.back())) head.remove_suffix(1);
    std::size_t withinStart = head.size();
    while (withinStart > 0 && !blank(head[withinStart - 1])) --withinStart;
    // No deadline given: `rest` and `seconds` stay as they came, so the caller's default holds.
    // The single word "within" also ends here, as nothing stands before it.
    if (head.substr(withinStart) != "within") return true;
    // "Stay within bounds" is refused here, since "bounds" is no number. To wait for a text that
    // itself ends in "within 5", add a deadline: "Stay within 5 within 60" leaves "Stay within 5".
    if (!finiteNumber(t.substr(lastStart), seconds) || seconds < 0) return false;
    // Takes off only the one blank before "within"; further blanks stay and count in an exact
    // text. With nothing before "within" the rest is empty, which Parse then reports.
    rest = withinStart > 0 ? head.substr(0, withinStart - 1) : std::string_view{};
    return true;
}

// A stream prints 60 as "60" and 0.5 as "0.5", where std::to_string would add trailing zeros to
// the failure line.
std::string secondsText(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

// Any letter case of the ending passes, but there must be a name before it: ".png" is too short
// and "shots/.png" has a '/' where the name should end. The cast to unsigned char is needed
// because std::tolower is undefined for negative values.
bool endsWithPng(std::string_view path) {
    if (path.size() < 5) return false;  // a name before ".png"
    std::string tail(path.substr(path.size() - 4));
    for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return tail == ".png" && path[path.size() - 5] != '/';
}

// Keeps line breaks and the like out of file names, which the screenshot log line prints unquoted.
// Bytes from 0x80 up pass, so UTF-8 names work.
bool hasControlBytes(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u < 0x20 || u == 0x7f;
    });
}

// On a screen 800 wide, 0.5 becomes pixel 400 and 1e30 is first clamped to 1e4, giving 8e6.
// Fractions outside 0 to 1 are kept within that reach, so a script can press beyond the screen's
// edge.
Vector2 toPixels(Vector2 fraction) {
    const auto px = [](float f, int size) {
        const double clamped = std::clamp(static_cast<double>(f), -kFractionReach, kFractionReach);
        return static_cast<float>(clamped * size);
    };
    return {px(fraction.x, Screen::width()), px(fraction.y, Screen::height())};
}

// Looks both ways along the hierarchy, so a press that lands on a button's label, or on the parent
// of the object meant, still counts as a hit. Null on either side gives false.
bool related(const GameObject* a, const GameObject* b) {
    return a && b && (a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform()));
}

// What a press at this point would reach: the UI element on top (or the
// graphic that blocks it), else the top-most scene collider.
GameObject* pressedAt(Vector2 pixels) {
    if (Graphic* g = ui::GraphicAt(pixels)) {
        GameObject* target = ui::PointerTargetFor(g->gameObject());
        return target ? target : g->gameObject();
    }
    return InputSystem::SceneObjectAt(pixels);
}

// Walks up to the root and puts each parent in front, giving "Canvas/Panel/Button"; a root is just
// its name. A '/' inside a name is not escaped.
std::string pathOf(const GameObject& go) {
    std::string path = go.name();
    for (const Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// What each check found when it does not hold; empty when it holds.
std::string textMissing(const Engine& engine, const std::string& text) {
    // Pointers into the labels themselves, good only because nothing changes the objects before
    // the message is built below.
    std::vector<const std::string*> shown;
    for (auto& o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const Text* t : o->GetComponents<Text>()) {
            if (!t->isActiveAndEnabled()) continue;
            // The whole text must match exactly, blanks included; part of a label is not enough.
            if (t->text == text) return {};
            shown.push_back(&t->text);
        }
    }
    std::string what = "no active label shows it (";
    if (shown.empty()) what += "no active labels";
    else what += "labels: ";
    // With 23 labels this lists 20 and the next line adds ", and 3 more". Quoting keeps a label
    // with line breaks on one line.
    for (std::size_t i = 0; i < shown.size() && i < kLabelsListed; ++i) what += (i ? ", " : "") + RunReport::Quote(*shown[i]);
    if (shown.size() > kLabelsListed) what += ", and " + std::to_string(shown.size() - kLabelsListed) + " more";
    return what + ")";
}

std::string sceneMissing(const Engine& engine, const std::string& name) {
    if (engine.activeScene() == name) return {};
    return "the active scene is " + RunReport::Quote(engine.activeScene());
}

std::string objectMissing(const Engine& engine, const std::string& name) {
    for (auto& o : engine.objects())
        if (o->activeInHierarchy() && o->name() == name) return {};
    return "no active object of that name";
}

// What a check or a wait finds missing, and the word of its command.
std::string checkMissing(const ScriptPlayer::Command& c, const Engine& engine) {
    using Op = ScriptPlayer::Op;
    // The expect and wait forms share one check, so they cannot disagree on what counts as found.
    // The default serves WaitObject; Run calls this for the five text, scene and object commands
    // only.
    switch (c.op) {
        case Op::ExpectText:
        case Op::WaitText: return textMissing(engine, c.arg);
        case Op::ExpectScene:
        case Op::WaitScene: return sceneMissing(engine, c.arg);
        default: return objectMissing(engine, c.arg);
    }
}
// Each word ends in a space because Run appends the quoted argument directly.
const char* checkWord(ScriptPlayer::Op op) {
    using Op = ScriptPlayer::Op;
    switch (op) {
        case Op::ExpectText: return "expect-text ";
        case Op::ExpectScene: return "expect-scene ";
        case Op::WaitText: return "wait-text ";
        case Op::WaitScene: return "wait-scene ";
        default: return "wait-object ";
    }
}

// Writes one JSON object on a line of its own, so a reader can take the dump line by line. The
// fields "text", "at" and "move" appear only when the object has what they need.
void dumpObject(const GameObject& go, std::ostream& out) {
    out << "{\"name\":" << RunReport::Quote(go.name()) << ",\"path\":" << RunReport::Quote(pathOf(go))
        << ",\"activeSelf\":" << (go.activeSelf() ? "true" : "false")
        << ",\"activeInHierarchy\":" << (go.activeInHierarchy() ? "true" : "false") << ",\"tag\":" << RunReport::Quote(go.tag())
        << ",\"components\":[";
    bool first = true;
    // Destroyed components can still be in the list. The comma depends on `first` and not on the
    // index, so skipping one leaves no stray comma.
    for (auto& c : go.components()) {
        if (c->destroyed()) continue;
        out << (first ? "" : ",") << RunReport::Quote(typeName(*c));
        first = false;
    }
    out << "]";
    if (const Text* t = go.GetComponent<Text>()) out << ",\"text\":" << RunReport::Quote(t->text);
    // Where a sprite is on the screen and how fast it moves there, in screen
    // fractions (y from the bottom, as `tap` takes them) and fractions a
    // second: enough for a tool outside to click a moving object.
    const Camera* cam = Camera::main();
    // Without a main camera there is no screen point, and a zero screen size would divide by zero
    // below; both cases leave the fields out.
    if (cam && go.GetComponent<SpriteRenderer>() && Screen::width() > 0 && Screen::height() > 0) {
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        const Vector3 p = go.transform()->position();
        const Vector3 s = cam->WorldToScreenPoint(p);
        out << ",\"at\":[" << compat::FloatText(s.x / w) << "," << compat::FloatText(s.y / h) << "]";
        if (const Rigidbody2D* rb = go.GetComponent<Rigidbody2D>()) {
            const Vector2 v = rb->velocity();
            // Projects the point one second ahead at the present velocity and takes the
            // difference, so the camera's scale is accounted for. If 2 units a second come to 200
            // pixels on a screen 1000 wide, the x part of "move" is 0.2.
            const Vector3 ahead = cam->WorldToScreenPoint(p + Vector3{v.x, v.y, 0});
            out << ",\"move\":[" << compat::FloatText((ahead.x - s.x) / w) << "," << compat::FloatText((ahead.y - s.y) / h) << "]";
        }
    }
    out << "}\n";
}

}  // namespace

// Returns nothing and sets `error` at the first bad line, so a script never runs in part because
// of a typing slip further down. An empty text or one of comments alone is valid and gives a
// player without commands, done at its first Step.
std::optional<ScriptPlayer> ScriptPlayer::Parse(const std::string& text, const std::string& source, std::string& error) {
    ScriptPlayer player;
    player.source_ = source;
    int lineNo = 0;
    std::size_t start = 0;
    // `<=` lets a last line without a newline through, and also an empty text. For "dump\n" the
    // second pass starts at 5, the size, reads an empty line that is skipped, and moves `start` to
    // 6, which ends the loop.
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        std::string_view line(text.data() + start, stop - start);
        start = stop + 1;
        // Stops before the increment could overflow the int, which would be undefined.
        if (lineNo == INT32_MAX) {
            error = source + ": too many lines";
            return std::nullopt;
        }
        ++lineNo;
        // Scripts with CRLF line ends work too; left in, the '\r' would become part of a text that
        // is compared exactly.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Used only to spot empty and comment lines. The command is split from `line`, whose
        // trailing blanks still matter to expect-text.
        const std::string_view body = trimmed(line);
        if (body.empty() || body.front() == '#') continue;

        std::string_view command, rest;
        splitCommand(line, command, rest);
        // Returns std::nullopt so that `return bad(...)` both sets the message and leaves Parse.
        const auto bad = [&](const std::string& what) {
            error = source + ":" + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        Command c;
        c.line = lineNo;
        // Commands with fixed arguments use these words and so allow a comment at the end. Those
        // taking a name or text read `rest` instead: "click Play # start" looks for an object
        // called "Play # start".
        const std::vector<std::string_view> args = words(rest);
        const auto fractions = [&](Op op) -> bool {
            double x = 0, y = 0;
            if (args.size() != 2) return false;
            if (!finiteNumber(args[0], x) || !finiteNumber(args[1], y)) return false;
            // Beyond float range a fraction could only mean a typing slip.
            if (std::fabs(x) > 3e38 || std::fabs(y) > 3e38) return false;
            c.op = op;
            c.fraction = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        };

        if (command == "wait") {
            c.op = Op::Wait;
            if (args.size() != 1 || !finiteNumber(args[0], c.seconds) || c.seconds < 0)
                return bad("wait wants SECONDS, a finite number >= 0, not " + RunReport::Quote(std::string(trimmed(rest))));
        } else if (command == "tap" || command == "press" || command == "drag" || command == "release") {
            const Op op = command == "tap" ? Op::Tap : command == "press" ? Op::Press : command == "drag" ? Op::Drag : Op::Release;
            if (!fractions(op))
                return bad(std::string(command) + " wants X Y, finite screen fractions (y from the bottom), not " + RunReport::Quote(std::string(trimmed(rest))));
        } else if (command == "click") {
            c.op = Op::Click;
            c.arg = trimmed(rest);
            if (c.arg.empty()) return bad("click wants the NAME of an object");
        } else if (command == "key") {
            c.op = Op::KeyBack;
            if (args.size() != 1 || args[0] != "back") return bad("key knows only \"back\", not " + RunReport::Quote(std::string(trimmed(rest))));
        } else if (command == "focus") {
            // The window losing or getting back focus (a call coming in, on a phone).
            c.op = Op::Focus;
            if (args.size() != 1 || (args[0] != "out" && args[0] != "in"))
                return bad("focus wants \"out\" or \"in\", not " + RunReport::Quote(std::string(trimmed(rest))));
            c.arg = args[0];
        } else if (command == "screenshot") {
            c.op = Op::Screenshot;
            if (args.size() != 1 || !endsWithPng(args[0]) || hasControlBytes(args[0]))
                return bad("screenshot wants one FILE.png (no spaces), not " + RunReport::Quote(std::string(trimmed(rest))));
            c.arg = args[0];
        } else if (command == "expect-scene") {
            c.op = Op::ExpectScene;
            c.arg = trimmed(rest);
            if (c.arg.empty()) return bad("expect-scene wants a scene NAME");
        } else if (command == "expect-text") {
            c.op = Op::ExpectText;
            c.arg = rest;  // exactly, spaces and '#' included
            if (c.arg.empty()) return bad("expect-text wants the TEXT a label shows");
        } else if (command == "expect-setting") {
            c.op = Op::ExpectSetting;
            std::string_view key, value;
            splitCommand(rest, key, value);  // a text value exactly, spaces included
            c.arg = key;
            c.value = value;
            // An empty value is refused, so this command cannot check for a stored empty text.
            if (c.arg.empty() || c.value.empty()) return bad("expect-setting wants KEY VALUE");
        } else if (command == "wait-text" || command == "wait-scene" || command == "wait-object") {
            c.op = command == "wait-text" ? Op::WaitText : command == "wait-scene" ? Op::WaitScene : Op::WaitObject;
            const std::string what = command == "wait-text" ? "TEXT" : "NAME";
            // Set before the split, which overwrites it only when the line gives a deadline of its
            // own.
            c.seconds = kWaitDeadline;
            std::string_view arg = rest;
            if (!splitDeadline(arg, c.seconds))
                return bad(std::string(command) + " wants " + what + " [within SECONDS], SECONDS a finite number >= 0, not " +
                           RunReport::Quote(std::string(trimmed(rest))));
            c.arg = c.op == Op::WaitText ? arg : trimmed(arg);  // a text exactly, as expect-text
            if (c.arg.empty()) return bad(std::string(command) + " wants " + what + " [within SECONDS]");
        } else if (command == "dump") {
            c.op = Op::Dump;
            if (!args.empty()) return bad("dump takes no arguments, not " + RunReport::Quote(std::string(trimmed(rest))));
        } else {
            return bad("unknown command " + RunReport::Quote(std::string(command)));
        }
        player.commands_.push_back(std::move(c));
    }
    return player;
}

std::optional<ScriptPlayer> ScriptPlayer::Load(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = path + ":0: no such script file";
        return std::nullopt;
    }
    // Only a plain file: a pipe or a device could be read for ever.
    if (!fs::is_regular_file(st)) {
        error = path + ":0: not a plain file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ":0: cannot be read";
        return std::nullopt;
    }
    std::string text;
    char buf[4096];
    // A short last read fails yet leaves bytes in the buffer, so gcount must be asked too. A file
    // of 5000 bytes gives 4096, then 904 from a failed read, then 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        // Counting while reading bounds the memory even if the file grows meanwhile: at most one
        // buffer beyond the limit is held. A file of exactly the limit is accepted.
        if (text.size() > kMaxScriptBytes) {
            error = path + ":0: larger than " + std::to_string(kMaxScriptBytes) + " bytes; not a script";
            return std::nullopt;
        }
    }
    // Reaching the end sets the fail bit as well, so only bad() tells a real read error from a
    // normal end.
    if (in.bad()) {
        error = path + ":0: cannot be read";
        return std::nullopt;
    }
    return Parse(text, path, error);
}

// Callers return Hold afterwards, so next_ stays at the failed command, and done_ makes every
// later Step return at once. That way the first failure is never overwritten.
void ScriptPlayer::Fail(const Command& c, const std::string& what) {
    failure_ = source_ + ":" + std::to_string(c.line) + ": " + what;
    done_ = true;
}

void ScriptPlayer::Step(Engine& engine, double realNow, std::ostream& out) {
    if (done_) return;
    // The second half of a tap or click. It takes a whole Step, so press and release are queued in
    // different Steps, and next_ moves on here because the press returned Hold.
    if (releasePending_) {
        releasePending_ = false;
        engine.input().QueuePointer(InputSystem::Phase::Up, releaseAt_);
        ++next_;
        return;
    }
    // Commands that return Next, such as checks, dumps and finished waits, run on within the same
    // Step and so all see the same state.
    while (next_ < commands_.size()) {
        switch (Run(commands_[next_], engine, realNow, out)) {
            case Outcome::Next: ++next_; break;
            case Outcome::NextAfterFrame: ++next_; return;
            case Outcome::Hold: return;
        }
    }
    // Reached only when no command is left. A script that ends in input returns above first and is
    // done one Step later, so its last input still gets a frame.
    done_ = true;
}

// The press goes now, the release with the next Step.
ScriptPlayer::Outcome ScriptPlayer::PressThenRelease(Engine& engine, Vector2 pixels) {
    engine.input().QueuePointer(InputSystem::Phase::Down, pixels);
    releasePending_ = true;
    // The release uses the point of the press, even if the object clicked has moved by then.
    releaseAt_ = pixels;
    return Outcome::Hold;
}

ScriptPlayer::Outcome ScriptPlayer::Run(const Command& c, Engine& engine, double realNow, std::ostream& out) {
    switch (c.op) {
        case Op::Wait:
            // The deadline is fixed the first time the command runs; later Steps come back to it
            // with waiting_ set. "wait 0" passes at once. With a clock starting at 0, ten frames
            // of 0.1 add up to 0.9999999999999999, and the slack lets "wait 1" end there and not a
            // frame later.
            if (!waiting_) {
                waiting_ = true;
                waitUntil_ = realNow + c.seconds;
            }
            if (realNow + kClockSlack < waitUntil_) return Outcome::Hold;
            waiting_ = false;
            return Outcome::Next;

        case Op::Tap: return PressThenRelease(engine, toPixels(c.fraction));
        // Each of these three gives up the rest of the Step, so a press, a drag and a release
        // written in a row arrive one by one. A press stays down until the script releases it.
        case Op::Press: engine.input().QueuePointer(InputSystem::Phase::Down, toPixels(c.fraction)); return Outcome::NextAfterFrame;
        case Op::Drag: engine.input().QueuePointer(InputSystem::Phase::Move, toPixels(c.fraction)); return Outcome::NextAfterFrame;
        case Op::Release: engine.input().QueuePointer(InputSystem::Phase::Up, toPixels(c.fraction)); return Outcome::NextAfterFrame;

        case Op::Click: {
            // A match with a RectTransform wins over scene objects wherever it stands in the list,
            // and ends the search. Otherwise the first active match with an enabled collider or
            // sprite is taken.
            GameObject* ui = nullptr;
            GameObject* scene = nullptr;
            Vector2 sceneCentre;
            bool active = false;
            for (auto& o : engine.objects()) {
                if (!o->activeInHierarchy() || o->name() != c.arg) continue;
                // Tells the two failures apart: no active object of that name, or one that has
                // nothing to press.
                active = true;
                if (o->GetComponent<RectTransform>()) {
                    ui = o.get();
                    break;
                }
                // The scene match is settled, but the loop goes on, as a UI object of the same
                // name may still follow.
                if (scene) continue;
                // The collider first: it is what a press reaches.
                const Collider2D* col = o->GetComponent<Collider2D>();
                const SpriteRenderer* sr = o->GetComponent<SpriteRenderer>();
                if (col && col->isActiveAndEnabled()) {
                    scene = o.get();
                    const Vector3 p = col->bounds().center;
                    sceneCentre = {p.x, p.y};
                } else if (sr && sr->isActiveAndEnabled()) {
                    scene = o.get();
                    const Vector3 p = sr->bounds().center;
                    sceneCentre = {p.x, p.y};
                }
            }
            if (!active) {
                Fail(c, "click: no active object named " + RunReport::Quote(c.arg));
                return Outcome::Hold;
            }
            Vector2 pixels;
            if (ui) {
                pixels = ui->GetComponent<RectTransform>()->screenRect().center();
            } else if (scene) {
                Camera* cam = Camera::main();
                if (!cam) {
                    Fail(c, "click: no main camera to find " + RunReport::Quote(c.arg) + " on the screen");
                    return Outcome::Hold;
                }
                const Vector3 p = cam->WorldToScreenPoint({sceneCentre.x, sceneCentre.y, 0});
                pixels = {p.x, p.y};
            } else {
                Fail(c, "click: " + RunReport::Quote(c.arg) + " has no rect, collider or sprite to press");
                return Outcome::Hold;
            }
            // Checked before the point is used, so neither the hit test nor the input queue gets a
            // NaN or an infinity.
            if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
                Fail(c, "click: " + RunReport::Quote(c.arg) + " is at no finite screen point");
                return Outcome::Hold;
            }
            // The press goes where a finger would; say so when something else takes it.
            GameObject* meant = ui ? ui : scene;
            GameObject* lands = pressedAt(pixels);
            if (!related(lands, meant))
                Debug::Log(source_ + ":" + std::to_string(c.line) + ": click " + RunReport::Quote(c.arg) + ": the press lands on " +
                           (lands ? RunReport::Quote(lands->name()) : std::string("nothing")));
            return PressThenRelease(engine, pixels);
        }

        case Op::KeyBack:
            // Unlike a tap, the key goes down and up in the same Step; both events are queued
            // before the frame runs.
            engine.input().QueueKey(KeyCode::Back, true);
            engine.input().QueueKey(KeyCode::Back, false);
            return Outcome::NextAfterFrame;

        case Op::Focus:
            // Called directly, not queued. Parse lets only "in" and "out" through, so anything but
            // "in" means the focus is lost.
            engine.BroadcastFocus(c.arg == "in");
            return Outcome::NextAfterFrame;

        case Op::Screenshot:
            // With no screenshot function set, the command is logged and passed over, not failed,
            // so the same script also plays in a run that draws nothing.
            if (!screenshot_) {
                Debug::Log(source_ + ":" + std::to_string(c.line) + ": screenshot " + c.arg + ": nothing is drawn in this run; no file written");
                return Outcome::Next;
            }
            if (std::string why; !screenshot_(c.arg, why)) {
                Fail(c, "screenshot " + RunReport::Quote(c.arg) + ": could not be saved: " + why);
                return Outcome::Hold;
            }
            return Outcome::Next;

        case Op::ExpectScene:
        case Op::ExpectText: {
            // Looks once, in this Step. Something that takes several frames to appear needs the
            // wait form.
            const std::string missing = checkMissing(c, engine);
            if (missing.empty()) return Outcome::Next;
            Fail(c, checkWord(c.op) + RunReport::Quote(c.arg) + ": " + missing);
            return Outcome::Hold;
        }

        case Op::WaitText:
        case Op::WaitScene:
        case Op::WaitObject: {
            // The check comes before the clock, so a sign that shows up just as the time runs out
            // still counts, and "within 0" means a single look.
            const std::string missing = checkMissing(c, engine);
            if (missing.empty()) {
                // An earlier Step may have set this. Left on, it would make the next wait run
                // against this command's old deadline.
                waiting_ = false;
                return Outcome::Next;
            }
            if (!waiting_) {
                waiting_ = true;
                waitUntil_ = realNow + c.seconds;
            }
            if (realNow + kClockSlack < waitUntil_) return Outcome::Hold;
            waiting_ = false;
            Fail(c, checkWord(c.op) + RunReport::Quote(c.arg) + ": not within " + secondsText(c.seconds) + " s; " + missing);
            return Outcome::Hold;
        }

        case Op::ExpectSetting: {
            const std::string head = "expect-setting " + RunReport::Quote(c.arg) + " " + RunReport::Quote(c.value) + ": ";
            // The kind of the stored value decides how the script's value is read: "5" matches an
            // int 5, a float 5 and the text "5".
            for (auto& [key, v] : PlayerPrefs::Store()->Entries()) {
                if (key != c.arg) continue;
                const std::string_view want = trimmed(c.value);
                bool same = false;
                std::string found;
                switch (v.kind) {
                    case SettingKind::Int: {
                        std::int32_t n = 0;
                        auto [p, ec] = std::from_chars(want.data(), want.data() + want.size(), n);
                        // The whole value must be consumed: for "5.0" from_chars reads 5 and stops
                        // at the dot, so it does not match an int 5. A leading '+' is not accepted
                        // either.
                        same = ec == std::errc() && p == want.data() + want.size() && n == v.i;
                        found = "the stored int is " + std::to_string(v.i);
                        break;
                    }
                    case SettingKind::Float: {
                        // Stored floats print as their shortest exact text, so the same text reads back equal.
                        float f = 0;
                        same = engine::compat::ParseFloat(want, f) && f == v.f;
                        found = "the stored float is " + engine::compat::FloatText(v.f);
                        break;
                    }
                    case SettingKind::Text:
                        // Compares the untrimmed value, since blanks are part of a text; the
                        // number kinds above use the trimmed one.
                        same = v.s == c.value;
                        found = "the stored text is " + RunReport::Quote(v.s);
                        break;
                }
                if (same) return Outcome::Next;
                Fail(c, head + found);
                return Outcome::Hold;
            }
            // Reached only when no entry has the key; a key that is found returns from inside the
            // loop, matched or failed.
            Fail(c, head + "no stored key " + RunReport::Quote(c.arg));
            return Outcome::Hold;
        }

        case Op::Dump: {
            // Depth first from the roots, in creation and sibling order.
            std::vector<const GameObject*> stack;
            // Pushed in reverse because the stack gives back the last one first. With roots A and
            // B, and C and D under A, it pushes B, A, takes A, pushes D, C, and so prints A, C, D,
            // B.
            const auto& all = engine.objects();
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (!(*it)->destroyed() && !(*it)->transform()->parent()) stack.push_back(it->get());
            while (!stack.empty()) {
                const GameObject* go = stack.back();
                stack.pop_back();
                dumpObject(*go, out);
                const auto& kids = go->transform()->children();
                for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                    if (!(*it)->gameObject()->destroyed()) stack.push_back((*it)->gameObject());
            }
            // Lets a program reading the output see the dump while the run goes on.
            out.flush();
            return Outcome::Next;
        }
    }
    return Outcome::Next;
}
