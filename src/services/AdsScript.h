#pragma once
// The end-of-game step. The adverts and the share and rate questions come
// with the online services; for now the step stops the music, which the next
// scene starts again.
class AdsScript {
public:
    static void EndOfLevel(int gN);
};
