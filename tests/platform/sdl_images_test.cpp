// Images and sound of the SDL display.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/platform/sdl_test_helpers.h"

namespace device {
namespace {

using sdltest::makeDisplay;
using sdltest::tempPath;

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 3 x 2 PNG: opaque blue, transparent, half-transparent green; a second row of opaque white.
std::vector<unsigned char> testPng() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* row0 = static_cast<Uint32*>(s->pixels);
  auto* row1 = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + s->pitch);
  row0[0] = SDL_MapRGBA(s->format, 0, 0, 255, 255);
  row0[1] = SDL_MapRGBA(s->format, 255, 255, 255, 0);
  row0[2] = SDL_MapRGBA(s->format, 0, 255, 0, 128);
  for (int x = 0; x < 3; ++x) row1[x] = SDL_MapRGBA(s->format, 255, 255, 255, 255);
  std::string path = tempPath("image.png");
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  auto bytes = readFile(path);
  std::remove(path.c_str());
  return bytes;
}

// At a zoom every image pixel is drawn as one block of the zoom's size (nearest-neighbour scaling),
// so each device pixel has exactly the colour it has at zoom 1.
class SdlImages : public ::testing::TestWithParam<int> {};

TEST_P(SdlImages, DrawsPngPartsBlendedOntoTheScreen) {
  const int zoom = GetParam();
  auto display = makeDisplay(false, zoom, 32, 32);
  ASSERT_NE(display, nullptr);
  auto at = [&](int x, int y) { return sdltest::blockColour(display->surface(), zoom, x, y); };
  auto png = testPng();
  ASSERT_FALSE(png.empty());
  DisplayImage* image = display->loadImage(png.data(), png.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(display->imageSize(image).cx, 3);
  EXPECT_EQ(display->imageSize(image).cy, 2);

  display->fillRect({0, 0, 32, 32}, RGB(255, 0, 0));
  display->drawImage(image, {0, 0, 3, 1}, 10, 10);
  EXPECT_EQ(at(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(at(11, 10), RGB(255, 0, 0));  // transparent: the red stays
  COLORREF half = at(12, 10);
  EXPECT_NEAR(GetRValue(half), 127, 2);
  EXPECT_NEAR(GetGValue(half), 128, 2);
  EXPECT_EQ(GetBValue(half), 0);
  EXPECT_EQ(at(10, 11), RGB(255, 0, 0));  // the second row was not asked for

  // Only the source part, placed with its own top-left corner at x, y.
  display->drawImage(image, {1, 1, 3, 2}, 20, 20);
  EXPECT_EQ(at(20, 20), RGB(255, 255, 255));
  EXPECT_EQ(at(21, 20), RGB(255, 255, 255));
  EXPECT_EQ(at(22, 20), RGB(255, 0, 0));
  EXPECT_EQ(at(19, 20), RGB(255, 0, 0));
  display->drawImage(image, {-5, -5, 100, 100}, 0, 0);  // a source larger than the image
  EXPECT_EQ(at(5, 6), RGB(255, 255, 255));
  display->setWindowIcon(image);  // no window offscreen: nothing to do, nothing breaks
}

INSTANTIATE_TEST_SUITE_P(Zooms, SdlImages, ::testing::Values(1, 3), sdltest::zoomName);

// The device's own pictures (4-bit palettes, 8-bit with alpha) decode to exactly the pixels an
// independent decoder reads from the same files, alpha not premultiplied.
TEST(SdlImageData, ResourcePicturesDecodeAsAnotherDecoderReadsThem) {
  auto display = makeDisplay(false);
  ASSERT_NE(display, nullptr);
  for (const char* name : {"bitmap101", "bitmap102", "icon1023", "icon1023-16", "icon1024"}) {
    const std::string path = std::string(KALVORA_SOURCE_DIR) + "/res/images/" + name + ".png";
    auto png = readFile(path);
    ASSERT_FALSE(png.empty()) << path;
    DisplayImage* image = display->loadImage(png.data(), png.size());
    ASSERT_NE(image, nullptr) << name;
    const SDL_Surface* ours = reinterpret_cast<SdlImage*>(image)->surface;
    SDL_Surface* read = IMG_Load(path.c_str());
    ASSERT_NE(read, nullptr) << IMG_GetError();
    SDL_Surface* theirs = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(read);
    ASSERT_EQ(ours->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888)) << name;
    ASSERT_EQ(ours->w, theirs->w) << name;
    ASSERT_EQ(ours->h, theirs->h) << name;
    int differing = 0;
    for (int y = 0; y < ours->h; ++y)
      differing += std::memcmp(static_cast<const Uint8*>(ours->pixels) + y * ours->pitch,
                               static_cast<const Uint8*>(theirs->pixels) + y * theirs->pitch,
                               size_t(ours->w) * 4) != 0;
    SDL_FreeSurface(theirs);
    EXPECT_EQ(differing, 0) << name << ": rows that differ";
  }
}

TEST(SdlImageData, BadImageDataGivesNoImage) {
  auto display = makeDisplay(false);
  ASSERT_NE(display, nullptr);
  const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  EXPECT_EQ(display->loadImage(garbage, sizeof garbage), nullptr);
  EXPECT_EQ(display->loadImage(nullptr, 0), nullptr);
  EXPECT_EQ(display->imageSize(nullptr).cx, 0);
  display->drawImage(nullptr, {0, 0, 1, 1}, 0, 0);
}

void writeWav(const std::string& path, int rate, int channels) {
  std::vector<unsigned char> samples(size_t(rate / 10) * channels * 2, 0);
  for (size_t i = 0; i < samples.size(); i += 2) samples[i + 1] = (i / 2) % 40 < 20 ? 0x20 : 0xE0;
  auto le = [](std::vector<unsigned char>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((v >> (8 * i)) & 0xFF);
  };
  std::vector<unsigned char> file = {'R', 'I', 'F', 'F'};
  le(file, uint32_t(36 + samples.size()), 4);
  for (char c : std::string("WAVEfmt ")) file.push_back(c);
  le(file, 16, 4);
  le(file, 1, 2);  // PCM
  le(file, channels, 2);
  le(file, rate, 4);
  le(file, rate * channels * 2, 4);
  le(file, channels * 2, 2);
  le(file, 16, 2);
  for (char c : std::string("data")) file.push_back(c);
  le(file, uint32_t(samples.size()), 4);
  file.insert(file.end(), samples.begin(), samples.end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

TEST(SdlSound, PlaysWaveFilesAndFailsQuietlyOtherwise) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto display = makeDisplay(false);
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(display->playSound(tempPath("missing.wav")));
  std::string bad = tempPath("bad.wav");
  std::ofstream(bad) << "RIFF but not a wave at all";
  EXPECT_FALSE(display->playSound(bad));

  std::string mono = tempPath("mono.wav"), stereo = tempPath("stereo.wav");
  writeWav(mono, 11025, 1);
  writeWav(stereo, 44100, 2);
  EXPECT_TRUE(display->playSound(mono));
  EXPECT_TRUE(display->playSound(stereo));  // replaces the first
  EXPECT_TRUE(display->playSound(mono));
  for (const std::string& path : {bad, mono, stereo}) std::remove(path.c_str());
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace device
