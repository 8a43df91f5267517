#include "SimLookahead.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "SimGame.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "level/vimo_HappyLayer.h"

namespace {

bool readAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

SimLookahead::Outcome SimLookahead::measure(SimGame& game, bool lookForMove) {
    Outcome o;
    vimo_HappyLayer* layer = game.layer();
    vimo_Map* map = game.map();
    if (!layer || !map) return o;
    o.ok = true;
    o.objectiveMet = layer->isObjectiveMet() || layer->getPhase() == vimo_HappyLayer::Phase::Completed ||
                     layer->getPhase() == vimo_HappyLayer::Phase::Won;
    for (const auto& t : layer->targetCounts()) o.targets += std::min(t.launched, t.required);
    o.score = layer->getScore();
    for (int r = 0; r < map->getRows(); ++r)
        for (int c = 0; c < map->getCols(); ++c)
            if (vimo_Object* p = map->getObj(r, c); p && p->getObjSkillType() != SkillType::Normal)
                ++o.specials;
    if (lookForMove && game.playing()) o.moveAfter = game.anyLegalSwap();
    return o;
}

SimLookahead::Outcome SimLookahead::play(SimGame& game, const SimSwap& swap, uint64_t refillSeed) {
    Outcome failed;
    int fds[2];
    if (::pipe(fds) != 0) return failed;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return failed;
    }
    if (pid == 0) {
        ::close(fds[0]);
        unsigned short state[3] = {static_cast<unsigned short>(refillSeed),
                                   static_cast<unsigned short>(refillSeed >> 16),
                                   static_cast<unsigned short>(refillSeed >> 32)};
        ::seed48(state);
        // Coarser frames: the game takes any frame time (a window's frames vary, up to a quarter of a
        // second), and what a look-ahead finds is an estimate anyway, its refills being guesses.
        game.setFrameSeconds(kFrameSeconds);
        // The finger goes straight onto the neighbour: the swap is taken the frame it arrives there.
        game.setDragFrames(1);
        Outcome o;
        if (game.swap(swap)) {
            game.settle();
            o = measure(game, true);
        }
        (void)!::write(fds[1], &o, sizeof(o));
        ::_exit(0);
    }
    ::close(fds[1]);
    Outcome o;
    if (!readAll(fds[0], &o, sizeof(o))) o = failed;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return o;
}
