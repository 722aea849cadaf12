#pragma once
// The command line of the mindsmasher binary and the runs it starts.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

struct RunOptions {
    bool headless = false;
    std::string scene;              // empty: the build's first scene
    long long frames = -1;          // -1: not given
    double seconds = -1;            // -1: not given
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::filesystem::path dataDir;  // empty: the default data folder
    int width = 540, height = 960;
    std::string screenshot;         // PNG written from the last frame on exit
    std::string script;             // automation script to play
    bool autoplay = false;          // a bot plays the cannon modes
    bool timing = false;            // report the mean cost of a frame's simulation
    std::string record;             // the run's last game is written here as a replay
    std::string replay;             // a replay to play instead of a game
};

// Reads the options of a run. Returns false with a message for a bad option.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);

// The whole program: `settings ...` or a run. Returns the exit code.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A run of the scene, headless (fixed frame time of 1/60 s, nothing drawn
// unless a screenshot is asked for) or in a window; prints the JSON summary last.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err);
