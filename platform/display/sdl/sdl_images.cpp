// Images of the SDL display: PNG data decoded once into 32-bit surfaces with alpha, blended onto
// the screen when drawn.
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "platform/display/sdl/sdl_display_impl.h"

namespace device {

namespace {

// Display handles are our own structures behind the interface's opaque names.
SdlImage* imageOf(DisplayImage* image) {
  return reinterpret_cast<SdlImage*>(image);
}

}  // namespace

DisplayImage* SdlDisplay::loadImage(const unsigned char* data, size_t size) {
  if (!data || size == 0 || size > size_t(INT32_MAX)) return nullptr;
  SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
  if (!stream) return nullptr;
  SDL_Surface* decoded = IMG_Load_RW(stream, 1);
  if (!decoded) return nullptr;
  // A colour key or a palette's transparency becomes alpha here.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!converted) return nullptr;
  SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
  auto image = std::make_unique<SdlImage>();
  image->surface = converted;
  images.push_back(std::move(image));
  return reinterpret_cast<DisplayImage*>(images.back().get());
}

SIZE SdlDisplay::imageSize(DisplayImage* image) {
  if (!image) return {0, 0};
  SDL_Surface* surface = imageOf(image)->surface;
  return {surface->w, surface->h};
}

void SdlDisplay::drawImage(DisplayImage* image, const RECT& source, int x, int y) {
  if (!image) return;
  SDL_Surface* surface = imageOf(image)->surface;
  int left = std::max<int>(source.left, 0), top = std::max<int>(source.top, 0);
  int right = std::min<int>(source.right, surface->w), bottom = std::min<int>(source.bottom, surface->h);
  if (right <= left || bottom <= top) return;
  SDL_Rect from{left, top, right - left, bottom - top};
  // A source cut at its left or top edge still lands where its uncut corner would have.
  SDL_Rect to{x + (left - source.left), y + (top - source.top), from.w, from.h};
  SDL_BlitSurface(surface, &from, screen, &to);
}

void SdlDisplay::setWindowIcon(DisplayImage* image) {
  if (image && sdlWindow) SDL_SetWindowIcon(sdlWindow, imageOf(image)->surface);
}

}  // namespace device
