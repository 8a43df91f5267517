#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SimResult.h"
#include "SimSwap.h"
#include "board/vimo_Enums.h"
#include "engine/platform/HeadlessLoop.h"

class vimo_AppDelegate;
class vimo_StarScene;
class vimo_Map;
class vimo_HappyLayer;
class vimo_MoveMode;
class SimStrategy;

// One level played in this process by the game itself: the same launch, loading screen, board, match
// engine and level rules as `vimo --headless --seed S --level N`, on the virtual clock, without a window
// or drawing, frames run back to back. Input goes in as the script runner sends it (a press, a drag over
// six frames, a release), and every command is kept as a script line, so the same game can be replayed
// through the real executable.
class SimGame {
public:
    // Longest a board may take to settle after a swap, and to end the level after play, in game seconds.
    static constexpr double kSettleSeconds = 30.0;
    static constexpr double kEndSeconds = 60.0;
    // Swaps after which a game that has not ended counts as a fault.
    static constexpr int kMoveCap = 300;

    SimGame(int level, long seed);
    ~SimGame();
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    // Launches the game on the level and runs it to the first frame that takes a swap.
    bool open();
    // Plays the level to its end with the strategy; the game stays at its last frame.
    SimResult play(SimStrategy& strategy);

    // ---- what a strategy reads
    int level() const { return level_; }
    vimo_StarScene* scene() const;
    vimo_Map* map() const;
    vimo_HappyLayer* layer() const;
    vimo_MoveMode* mode() const;
    bool playing() const;
    bool timed() const;
    // Moves, or seconds, left.
    int budgetLeft() const;
    // Targets still to send on their way (pieces to collect, cells to clear); 0 on score levels.
    int targetsLeft() const;
    bool isTarget(const std::string& key) const;
    // Every swap the board would take now, in reading order.
    std::vector<SimSwap> legalSwaps() const;
    // Whether the board would take any swap now (the first one found ends the search).
    bool anyLegalSwap() const;

    // ---- what a strategy does (each as the script commands of the same name)
    // Drag and release; false when the level did not take it.
    bool swap(const SimSwap& s);
    // Drags a prop (1..4) from the props bar onto the piece at (row, col); false when none was used.
    bool useProp(PropsSpriteType prop, int row, int col);
    // Frames until the board takes a swap again or the level has left play.
    bool settle(double maxSeconds = kSettleSeconds);
    // Frames for that many game seconds.
    void wait(double seconds);

    // The game time a frame advances: 1/60 s as the game runs; a look-ahead may step coarser.
    void setFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    // Frames a swap's drag takes between press and release (six, as the script runner drags).
    void setDragFrames(int frames) { dragFrames_ = frames > 0 ? frames : 1; }

    const std::vector<std::string>& script() const { return script_; }
    // The dump's "level" and "board" members when play ended (the last swap settled).
    const std::string& endOfPlay() const { return endOfPlay_; }
    // The dump's "level" and "board" members as they stand.
    std::string levelJson() const;
    std::string boardJson() const;

private:
    // Calls visit(swap) for each swap the board would take, in reading order, until visit returns false.
    template <typename Visit>
    void forEachLegalSwap(Visit&& visit) const;
    void step();
    void tap(float x, float y);
    bool tapPageOpen() const;
    bool waitForReshuffle();
    bool waitForEndOfPlay();
    void finishLevel(SimResult& r);
    int propCount(PropsSpriteType prop) const;

    int level_;
    long seed_;
    engine::HeadlessLoop loop_;
    std::unique_ptr<vimo_AppDelegate> app_;
    std::vector<std::string> script_;
    std::string endOfPlay_;
    double frameSeconds_;
    int dragFrames_;
    int lastSeconds_ = 0;
    int secondsGained_ = 0;
};
