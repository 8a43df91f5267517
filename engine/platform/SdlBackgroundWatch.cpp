/*
 * Turns SDL notices into one hook call per change. SDL calls onEvent, which passes the event to
 * note; that sets away_, the atomic flag that may be written from another thread. deliver later
 * compares it with told_ and calls the matching hook.
 */
#include "engine/platform/SdlBackgroundWatch.h"

#include <SDL2/SDL.h>

#include <utility>

namespace engine {

SdlBackgroundWatch::SdlBackgroundWatch(std::function<void()> toBackground, std::function<void()> toForeground)
    : toBackground_(std::move(toBackground)), toForeground_(std::move(toForeground)) {}

SdlBackgroundWatch::~SdlBackgroundWatch() {
    // SDL holds a pointer to this object, so the watch must go before the object does.
    detach();
}

void SdlBackgroundWatch::attach() {
    if (attached_) return;
    SDL_AddEventWatch(&SdlBackgroundWatch::onEvent, this);
    attached_ = true;
}

void SdlBackgroundWatch::detach() {
    if (!attached_) return;
    SDL_DelEventWatch(&SdlBackgroundWatch::onEvent, this);
    attached_ = false;
}

int SdlBackgroundWatch::onEvent(void* watch, SDL_Event* event) {
    if (watch && event) static_cast<SdlBackgroundWatch*>(watch)->note(*event);
    // SDL ignores the result of an event watch.
    return 1;
}

void SdlBackgroundWatch::note(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
            away_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            away_ = false;
            break;
        case SDL_WINDOWEVENT:
            // A restore also ends a maximised state; it only counts as coming back after going away,
            // which deliver() sorts out by comparing with what the game was last told.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) away_ = true;
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) away_ = false;
            break;
        default:
            break;
    }
}

void SdlBackgroundWatch::deliver() {
    // Read once, so that the test and the hook agree even if a notice arrives in between. Going
    // away and back between two calls cancels out.
    const bool away = away_.load();
    if (away == told_) return;
    told_ = away;
    const std::function<void()>& hook = away ? toBackground_ : toForeground_;
    if (hook) hook();
}

}  // namespace engine
