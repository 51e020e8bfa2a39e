// Images of the SDL display: PNG data decoded once into 32-bit surfaces with alpha, scaled once to
// the window's pixels and blended onto the screen when drawn. The scaling is nearest-neighbour:
// the pictures are pixel art drawn for the device (toolbar strips, 16 and 32 pixel icons), which
// smoothing would blur and tint at their edges, and every device pixel keeps its exact colour.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/display/sdl/sdl_display_impl.h"
#include "platform/display/sdl/sdl_png.h"

namespace device {

namespace {

// Display handles are our own structures behind the interface's opaque names.
SdlImage* imageOf(DisplayImage* image) {
  return reinterpret_cast<SdlImage*>(image);
}

// Each pixel of source becomes a zoom x zoom block of a new surface of the same format; null when
// there is no memory for it.
SDL_Surface* scaledByWholeFactor(SDL_Surface* source, int zoom) {
  if (int64_t(source->w) * zoom * int64_t(source->h) * zoom * 4 > INT32_MAX) return nullptr;
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormat(0, source->w * zoom, source->h * zoom, 32, source->format->format);
  if (!scaled) return nullptr;
  for (int y = 0; y < source->h; ++y) {
    const auto* from =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) + y * source->pitch);
    auto* firstRow = static_cast<Uint8*>(scaled->pixels) + y * zoom * scaled->pitch;
    auto* to = reinterpret_cast<Uint32*>(firstRow);
    for (int x = 0; x < source->w; ++x) to = std::fill_n(to, zoom, from[x]);
    for (int k = 1; k < zoom; ++k) std::memcpy(firstRow + k * scaled->pitch, firstRow, size_t(scaled->w) * 4);
  }
  return scaled;
}

}  // namespace

DisplayImage* SdlDisplay::loadImage(const unsigned char* data, size_t size) {
  SDL_Surface* converted = decodePng(data, size);
  if (!converted) return nullptr;
  SDL_Surface* zoomed = nullptr;
  if (zoomFactor > 1 && !(zoomed = scaledByWholeFactor(converted, zoomFactor))) {
    SDL_FreeSurface(converted);
    return nullptr;
  }
  SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
  if (zoomed) SDL_SetSurfaceBlendMode(zoomed, SDL_BLENDMODE_BLEND);
  auto image = std::make_unique<SdlImage>();
  image->surface = converted;
  image->zoomed = zoomed;
  images.push_back(std::move(image));
  return reinterpret_cast<DisplayImage*>(images.back().get());
}

SIZE SdlDisplay::imageSize(DisplayImage* image) {
  if (!image) return {0, 0};
  SDL_Surface* surface = imageOf(image)->surface;
  return {surface->w, surface->h};
}

void SdlDisplay::drawImage(DisplayImage* image, const RECT& source, int x, int y) {
  if (!image || !screen) return;
  SDL_Surface* surface = imageOf(image)->surface;
  int left = std::max<int>(source.left, 0), top = std::max<int>(source.top, 0);
  int right = std::min<int>(source.right, surface->w), bottom = std::min<int>(source.bottom, surface->h);
  if (right <= left || bottom <= top) return;
  int z = zoomFactor;
  SDL_Rect from{left * z, top * z, (right - left) * z, (bottom - top) * z};
  // A source cut at its left or top edge still lands where its uncut corner would have.
  SDL_Rect to{(x + (left - source.left)) * z, (y + (top - source.top)) * z, from.w, from.h};
  SDL_BlitSurface(imageOf(image)->drawn(), &from, screen, &to);
}

void SdlDisplay::setWindowIcon(DisplayImage* image) {
  if (image && sdlWindow) SDL_SetWindowIcon(sdlWindow, imageOf(image)->surface);
}

}  // namespace device
