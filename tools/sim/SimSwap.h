#pragma once

// A swap the board would take: the piece at (r1, c1) dragged onto its neighbour (r2, c2), with what the
// swap mode's own trial found (a combination of specials, or the longest run it makes) and how many of
// the level's targets stand in the runs it makes.
struct SimSwap {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool combination = false;
    int longestRun = 0;
    int targetsInRuns = 0;
};
