#pragma once
// The automation script of a run (`--script FILE`): a list of commands that
// press, wait, check and record, played one frame at a time by the same
// player in headless runs and in the real window.
//
// Text: one command a line; blank lines and lines whose first non-blank
// character is '#' are ignored; words are separated by spaces or tabs. For
// commands that take only words, a word starting with '#' begins a trailing
// comment. click, expect-scene, expect-text and the VALUE of expect-setting
// take the rest of the line, so names with spaces and texts with '#' work.
//
//   wait SECONDS          real seconds; the frames keep running meanwhile
//   tap X Y               press, release one frame later (X, Y screen fractions, y from the bottom)
//   press X Y | drag X Y | release X Y
//   click NAME            tap the centre of the active UI element NAME, or else
//                         of the active scene object NAME (collider, else sprite)
//   key back              the back key, down and up within one frame
//   screenshot FILE.png   saves the last drawn frame through the backend's hook; a
//                         file that cannot be saved fails the run, saying why
//   expect-scene NAME
//   expect-text TEXT      some active label shows exactly TEXT: everything after the
//                         one space that follows the command, trailing spaces included
//   expect-setting KEY VALUE
//                         the stored KEY equals VALUE read as the stored kind: an int or
//                         a float as a number, a text exactly (the rest of the line)
//   dump                  the scene tree, one JSON object per line, to the run's output;
//                         a sprite's line adds "at" (its screen fractions) and, with a
//                         body, "move" (screen fractions a second)
//   wait-text TEXT [within SECONDS]
//   wait-scene NAME [within SECONDS]
//   wait-object NAME [within SECONDS]
//                         hold, while the frames run on, until some active label shows
//                         exactly TEXT (as expect-text), NAME is the active scene, or an
//                         active object is named NAME; fail when that has not come within
//                         SECONDS (real seconds, 60 unless given) of the command's start.
//                         A line ending in "within SECONDS" always gives the deadline; the
//                         TEXT or NAME is what stands before the blank ahead of "within".
//                         Made for checks after outside input (a real click): they wait
//                         for the sign instead of guessing how long the game takes.
//
// Timing: Step runs before each Engine::Frame. Checks, dumps and screenshots
// take no frame and look at the state the previous frame left (what was last
// drawn). Every pointer or key command queues its event and takes one frame;
// tap and click take two (press, then release).
//
// Ending a run: when done() turns true after a Step, the script has nothing
// for that frame or later. A run without --frames/--seconds ends there,
// without running that frame. With --frames/--seconds the run lasts exactly
// that long: an earlier end of the script just lets the frames run out, and a
// script cut short is not a failure (the caller may report commandsLeft()).
// After a failure nothing more runs; the caller prints failure(), ends the
// run and exits with 1.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace engine {
class Engine;
}

class ScriptPlayer {
public:
    // Saves what was last drawn as a PNG at exactly this path; false when it could not.
    // The path is outside input: a hook writes the file itself, never through a shell.
    // `why` receives the reason when it could not.
    using ScreenshotHook = std::function<bool(const std::string& path, std::string& why)>;

    enum class Op {
        Wait, Tap, Press, Drag, Release, Click, KeyBack, Focus, Screenshot, ExpectScene, ExpectText, ExpectSetting, Dump,
        WaitText, WaitScene, WaitObject,
    };
    struct Command {
        Op op = Op::Wait;
        int line = 0;          // 1-based line in the source
        double seconds = 0;    // wait; the deadline of wait-text, wait-scene, wait-object
        engine::Vector2 fraction;  // tap, press, drag, release
        std::string arg;       // click/expect-scene/wait-scene/wait-object name, expect-text/wait-text text,
                               // screenshot path, expect-setting key
        std::string value;     // expect-setting value
    };

    // Parses a script. `source` names it in messages (a file path, say).
    // nullopt on a syntax error, with "source:line: what is wrong" in `error`.
    static std::optional<ScriptPlayer> Parse(const std::string& text, const std::string& source, std::string& error);
    // Reads and parses a file; a missing, unreadable or oversized file is an error "path:0: ...".
    static std::optional<ScriptPlayer> Load(const std::string& path, std::string& error);

    void SetScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }

    // Once per frame, before engine.Frame(). `realNow` is the real clock in
    // seconds (the virtual one in headless runs); `out` receives dumps.
    void Step(engine::Engine& engine, double realNow, std::ostream& out);

    bool done() const { return done_; }
    bool failed() const { return !failure_.empty(); }
    // "source:line: command: what was expected and what was found", or empty.
    const std::string& failure() const { return failure_; }
    // Commands not yet finished (0 once the script has run through).
    std::size_t commandsLeft() const { return commands_.size() - next_; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    ScriptPlayer() = default;
    enum class Outcome {
        Next,            // finished; the next command may run in this Step
        NextAfterFrame,  // finished, but its input needs this frame first
        Hold,            // not finished (a wait, the release of a tap) or failed
    };
    Outcome Run(const Command& c, engine::Engine& engine, double realNow, std::ostream& out);
    Outcome PressThenRelease(engine::Engine& engine, engine::Vector2 pixels);
    void Fail(const Command& c, const std::string& what);

    std::string source_;
    std::vector<Command> commands_;
    std::size_t next_ = 0;
    ScreenshotHook screenshot_;

    bool waiting_ = false;  // a wait or a wait-... command has started
    double waitUntil_ = 0;
    bool releasePending_ = false;  // the second frame of a tap or click
    engine::Vector2 releaseAt_;    // pixels
    bool done_ = false;
    std::string failure_;
};
