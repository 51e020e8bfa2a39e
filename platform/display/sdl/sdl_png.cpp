#include "platform/display/sdl/sdl_png.h"

#include <png.h>

#include <cerrno>
#include <climits>

namespace device {

SDL_Surface* decodePng(const unsigned char* data, size_t size) {
  if (!data || size == 0) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  // ARGB8888 is one 32-bit word: its bytes are B, G, R, A in memory on a little-endian machine.
  image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  SDL_Surface* surface = nullptr;
  if (image.width <= INT_MAX / 4 && image.height <= INT_MAX)
    surface =
        SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    png_image_free(&image);
    return nullptr;
  }
  // The stride counts components, one byte each here.
  if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool writePng(SDL_Surface* surface, std::FILE* out) {
  if (!surface || surface->w <= 0 || surface->h <= 0) return false;
  // Bytes R, G, B in memory, whatever the machine's byte order.
  SDL_Surface* packed = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  if (!packed) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(packed->w);
  image.height = png_uint_32(packed->h);
  image.format = PNG_FORMAT_RGB;
  errno = 0;
  const bool written = png_image_write_to_stdio(&image, out, 0, packed->pixels, packed->pitch, nullptr) &&
                       std::fflush(out) == 0 && !std::ferror(out);
  const int why = errno;
  SDL_FreeSurface(packed);
  if (!written) errno = why;
  return written;
}

}  // namespace device
