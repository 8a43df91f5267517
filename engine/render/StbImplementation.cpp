// The one translation unit that holds the stb libraries' code (pictures in, PNG out, TrueType glyphs,
// rectangle packing).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STBI_NO_STDIO_DEPRECATION
// The game's pictures are PNG and JPEG only; the other decoders would read any bytes as, say, a TGA
// picture of a thousand pixels a side.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
// The rectangle packer comes first so that the TrueType baker uses its real types: the level editor's
// panels (Dear ImGui, built against Debian's stb) call into these same functions and expect them.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop
