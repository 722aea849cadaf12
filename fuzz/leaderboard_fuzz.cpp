// The local leaderboards file as anyone may have left it. Whatever it holds:
// a damaged file is mended with its original kept aside, the mended file
// reads back to the same bests and stays as it is, a better score is kept
// and a worse one never lowers a best, and nothing appears outside the data
// folder.
#include <climits>

#include "FuzzSupport.h"
#include "platform/packages/LocalGameServices.h"

namespace fs = std::filesystem;
using engine::packages::LocalBoardFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = fuzz::FreshFolder("boards");
    const fs::path dir = root / "data";
    fs::create_directories(dir);
    const std::string original(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(dir / "leaderboards.txt", original);

    // Boards named by the input, as a game may name them.
    fuzz::Input in(data, size);
    std::string board(in.Until('\n'));
    if (board.empty()) board = "board";
    // Scores anywhere in the 64 bits, the ends included.
    const std::int64_t score = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(in.Int())) << 32 |
                                                         static_cast<std::uint32_t>(in.Int()));

    const std::string second = board + "\t2";
    std::optional<std::int64_t> before, secondBefore;
    {
        LocalBoardFile boards(dir);
        before = boards.Best(board);
        secondBefore = boards.Best(second);
    }
    auto files = fuzz::Contents(dir);
    const std::string mended = files.count("leaderboards.txt") ? files["leaderboards.txt"] : std::string();
    fuzz::CheckStoreFolder(files, "leaderboards.txt", original, mended != original);
    {
        LocalBoardFile again(dir);
        FUZZ_CHECK(again.Best(board) == before, "the mended file reads back another best");
    }
    FUZZ_CHECK(fuzz::ReadFile(dir / "leaderboards.txt") == mended, "a clean file was rewritten on open");

    {
        LocalBoardFile boards(dir);
        FUZZ_CHECK(boards.Keep(board, score), "a score was not kept on disk");
        const std::int64_t best = before ? std::max(*before, score) : score;
        FUZZ_CHECK(boards.Best(board) == best, "the best is not the better of the two");
        FUZZ_CHECK(boards.Keep(board, best == INT64_MIN ? best : best - 1), "a worse score failed to save");
        FUZZ_CHECK(boards.Best(board) == best, "a worse score lowered the best");
        FUZZ_CHECK(boards.Keep(second, score), "a second board was not kept");
        LocalBoardFile reread(dir);
        FUZZ_CHECK(reread.Best(board) == best, "the best reads back otherwise");
        FUZZ_CHECK(reread.Best(second) == (secondBefore ? std::max(*secondBefore, score) : score),
                   "the second board reads back otherwise");
    }
    files = fuzz::Contents(dir);
    fuzz::CheckStoreFolder(files, "leaderboards.txt", original, mended != original);
    FUZZ_CHECK(fuzz::Contents(root).size() == files.size() + 1, "a file outside the data folder");
    return 0;
}
