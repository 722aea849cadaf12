// Automation scripts as anyone may write them. Whatever the text: a refused
// script says where in one line, and an accepted one holds only sane
// commands (finite, non-negative waits; finite fractions; the names and texts
// its commands need) and reads back to the same commands when written out.
#include <charconv>
#include <cmath>

#include "FuzzSupport.h"
#include "app/Script.h"

using Op = ScriptPlayer::Op;
using Command = ScriptPlayer::Command;

namespace {

// to_chars with no precision writes the shortest text that reads back to the same double, so Same
// can compare with ==. That text is at most 24 characters for a double, so the buffer cannot run
// out and r.ec goes unchecked.
std::string Number(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// One command as its line; CRLF, since a name may end in a CR of its own.
std::string Line(const Command& c) {
    const std::string at = Number(c.fraction.x) + " " + Number(c.fraction.y);
    std::string s;
    // An Op without a case here leaves s empty, and its command is then missing from the text
    // written out.
    switch (c.op) {
        case Op::Wait: s = "wait " + Number(c.seconds); break;
        case Op::Tap: s = "tap " + at; break;
        case Op::Press: s = "press " + at; break;
        case Op::Drag: s = "drag " + at; break;
        case Op::Release: s = "release " + at; break;
        case Op::Click: s = "click " + c.arg; break;
        case Op::KeyBack: s = "key back"; break;
        case Op::Focus: s = "focus " + c.arg; break;
        case Op::Screenshot: s = "screenshot " + c.arg; break;
        case Op::ExpectScene: s = "expect-scene " + c.arg; break;
        case Op::ExpectText: s = "expect-text " + c.arg; break;
        case Op::ExpectSetting: s = "expect-setting " + c.arg + " " + c.value; break;
        case Op::Dump: s = "dump"; break;
        // The text may hold the word itself: arg "a within 3" with 5 seconds becomes "wait-text a
        // within 3 within 5", which must split at the last "within" to read back the same.
        case Op::WaitText: s = "wait-text " + c.arg + " within " + Number(c.seconds); break;
        case Op::WaitScene: s = "wait-scene " + c.arg + " within " + Number(c.seconds); break;
        case Op::WaitObject: s = "wait-object " + c.arg + " within " + Number(c.seconds); break;
    }
    return s + "\r\n";
}

bool Same(const Command& a, const Command& b) {
    return a.op == b.op && a.seconds == b.seconds && a.fraction.x == b.fraction.x && a.fraction.y == b.fraction.y &&
           a.arg == b.arg && a.value == b.value;
}

// A new Op that takes an argument has to be listed here, or the default lets its empty arg pass
// unchecked.
bool NeedsArg(Op op) {
    switch (op) {
        case Op::Click: case Op::Focus: case Op::Screenshot: case Op::ExpectScene: case Op::ExpectText:
        case Op::ExpectSetting: case Op::WaitText: case Op::WaitScene: case Op::WaitObject: return true;
        default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // "in.txt" is only the label that errors carry; the script itself comes from text.
    const auto script = ScriptPlayer::Parse(text, "in.txt", error);
    if (!script) {
        FUZZ_CHECK(error.rfind("in.txt:", 0) == 0, "the error does not name the script: " + error);
        // 7 is the length of "in.txt:". In "in.txt:12: ..." the next colon is at 9, so the number
        // is the two characters from 7, "12".
        const std::size_t colon = error.find(':', 7);
        FUZZ_CHECK(colon != std::string::npos, "the error gives no line: " + error);
        const std::string number = error.substr(7, colon - 7);
        // The empty test is needed because find_first_not_of also gives npos for an empty string,
        // as "in.txt::" would yield.
        FUZZ_CHECK(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos, "no line number: " + error);
        FUZZ_CHECK(error.find('\n') == std::string::npos, "the error is more than one line");
        return 0;
    }
    FUZZ_CHECK(script->commandsLeft() == script->commands().size(), "a fresh script has run");
    std::string back;
    int line = 0;
    for (const Command& c : script->commands()) {
        // Starting from 0 and strictly rising, so numbering begins at 1 or later and no two
        // commands share a line.
        FUZZ_CHECK(c.line > line, "line numbers out of order");
        line = c.line;
        // Checked for every command, not only waits, and before writing back: a NaN would never
        // equal itself in Same.
        FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= 0, "a wait of " << Number(c.seconds));
        FUZZ_CHECK(std::isfinite(c.fraction.x) && std::isfinite(c.fraction.y), "a fraction that is not finite");
        if (NeedsArg(c.op)) FUZZ_CHECK(!c.arg.empty(), "a command without its argument");
        if (c.op == Op::ExpectSetting) FUZZ_CHECK(!c.value.empty(), "expect-setting without a value");
        back += Line(c);
    }
    const auto again = ScriptPlayer::Parse(back, "back.txt", error);
    FUZZ_CHECK(again.has_value(), "the script written out is refused: " + error);
    // Equal counts come first, since the loop below indexes both lists by the size of one.
    FUZZ_CHECK(again->commands().size() == script->commands().size(), "written out it has other commands");
    for (std::size_t i = 0; i < again->commands().size(); ++i)
        FUZZ_CHECK(Same(again->commands()[i], script->commands()[i]), "command " << i << " reads back otherwise: " + Line(script->commands()[i]));
    return 0;
}
