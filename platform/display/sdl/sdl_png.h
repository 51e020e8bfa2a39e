// PNG pictures of the SDL display through libpng, which the fonts' FreeType loads anyway: the
// device's pictures read, screenshots and the tests' screen probe written. No image library with
// its many formats is loaded at start.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdio>

namespace device {

// The picture a PNG holds, as a new ARGB8888 surface with alpha (a palette's or a colour key's
// transparency becomes alpha); null for data that is no PNG libpng can read, or without memory.
SDL_Surface* decodePng(const unsigned char* data, size_t size);

// Writes a surface (a screen: its alpha, if any, is left out) as an 8-bit RGB PNG into out, which
// stays open, flushed. False when it could not be written, with errno telling why where the file
// was at fault.
bool writePng(SDL_Surface* surface, std::FILE* out);

}  // namespace device
