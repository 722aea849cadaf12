#pragma once
// The shooter's figures in the run's closing summary: score, level, lives,
// coins and the result ("won", "lost" or "running").
struct ShooterReport {
    static void Update();
};
