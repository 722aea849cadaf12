// A board server's answer to a board read, as any server (or anything at its
// address) may send it. Whatever it holds, reading it never fails badly, and
// a board it reads is one the screen can show: ranks from 1, at most the
// entries the game asks for, replay handles that are plain ids (they become
// file names), and the player's own entry marked as theirs.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/packages/OnlineGameServices.h"

using engine::packages::BoardEntry;
using engine::packages::BoardView;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckEntry(const BoardEntry& e) {
    Check(e.rank >= 1);
    Check(e.replay.size() <= 64);
    Check(std::all_of(e.replay.begin(), e.replay.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    BoardView view;
    if (!engine::packages::ReadBoardAnswer(body, "board", "0123456789abcdef0123456789abcdef", view)) return 0;
    Check(view.board == "board");
    Check(view.top.size() <= 100);
    Check(view.neighbours.size() <= 21);
    for (const BoardEntry& e : view.top) CheckEntry(e);
    for (const BoardEntry& e : view.neighbours) CheckEntry(e);
    if (view.own) {
        CheckEntry(*view.own);
        Check(view.own->isPlayer);
    }
    return 0;
}
