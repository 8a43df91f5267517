// Compiled by the test refptr_gives_no_raw_pointer_from_a_temporary: as it stands it must compile;
// with VIMO_DANGLE defined it must not, since the raw pointer would outlive the sprite.
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

using namespace engine;

void keepTheSprite() {
    RefPtr<Node> kept = Sprite::create();
    Node* borrowed = kept;  // a pointer that lives on converts
    (void)borrowed;
    Node* called = Sprite::create().get();  // explicit: the caller sees the temporary
    (void)called;
#ifdef VIMO_DANGLE
    Node* dangling = Sprite::create();  // the sprite would die at the semicolon
    (void)dangling;
#endif
}
