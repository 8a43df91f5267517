// Planted crossings for the include check's own test: the game reaching down to SDL and GL.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include "engine/render/GlRenderer.h"
