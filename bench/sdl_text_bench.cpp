// The running-time display's cost on the SDL display: redrawing "0:00:12.34" at a 40-pixel cell
// into the device surface and presenting its rectangle, as happens 100 times a second per racer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/display/sdl/sdl_display.h"

namespace {

std::unique_ptr<device::Display> openDisplay(bool windowed, int zoom) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);  // a window without a desktop
  device::SdlDisplayOptions options;
  options.offscreen = !windowed;
  options.zoom = zoom;
  return device::createSdlDisplay(options);
}

void drawTime(benchmark::State& state, bool windowed, int zoom) {
  auto display = openDisplay(windowed, zoom);
  if (!display) {
    state.SkipWithError("no SDL display");
    return;
  }
  device::FontRequest request;
  request.face = u"Tahoma";
  request.pixelHeight = 40;
  request.weight = FW_BOLD;
  device::DisplayFont* font = display->openFont(request);
  const std::u16string text = u"0:00:12.34";
  RECT box{20, 20, 20 + display->textWidth(font, text) + 4, 20 + display->fontMetrics(font).height};
  display->setClip(box);
  for (auto _ : state) {
    display->fillRect(box, RGB(255, 255, 255));
    display->drawText(font, text, box.left + 2, box.top, RGB(0, 0, 0));
    display->present(&box, 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SdlDrawTimeOffscreen(benchmark::State& state) {
  drawTime(state, false, 1);
}
void BM_SdlDrawAndPresentTimeZoom2(benchmark::State& state) {
  drawTime(state, true, 2);
}
BENCHMARK(BM_SdlDrawTimeOffscreen);
BENCHMARK(BM_SdlDrawAndPresentTimeZoom2);

}  // namespace
