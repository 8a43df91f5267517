#pragma once

namespace engine {
class Node;
}

class vimo_HappyLayer;

// The loss of a level: the out-of-budget banner, the wait for a calm board, the loss stored, then
// what follows it (the revive offer, the rate prompt in its revive mode, or the lose screen), and the
// revive that gives the player a few more moves or seconds with the score, the stars and the collected
// targets kept. Its timers run on the level layer, so they stop and go with it.
class vimo_LoseFlow {
public:
    enum class AfterLoss { LoseScreen, ReviveOffer, RatePrompt };
    // What follows a loss, from the revives of this attempt, a ready rewarded video, whether the player
    // has rated the game, the level and the draw u in [0, 1).
    static AfterLoss afterLossFor(int reviveCount, bool videoReady, bool haveRated, int level, double u);

    explicit vimo_LoseFlow(vimo_HappyLayer& layer) : layer_(layer) {}

    void GameLose();
    void chooseAfterLoss();
    void GameResurrection(engine::Node* sender = nullptr);
    void addmoves(int n);
    void addTime1(int n);
    void refreshGold();

private:
    void openLoseScreen();
    void openReviveOffer();
    void openRatePrompt();
    void resumeAfterRevive();

    vimo_HappyLayer& layer_;
    bool loseWaitDone = false;
};
