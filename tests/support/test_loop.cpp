/*
 * Takes messages off the queue for tests, offering each to one shared step before the usual
 * translation and dispatch.
 */
#include "tests/support/test_loop.h"

#include <utility>

namespace testing_device {
namespace {

PreTranslate& preTranslate() {
  static PreTranslate step;
  return step;
}

void handle(MSG& msg) {
  // The step is tested before the call, since calling an empty std::function throws.
  if (preTranslate() && preTranslate()(&msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

void setPreTranslate(PreTranslate step) {
  preTranslate() = std::move(step);
}

void pumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Taking WM_QUIT off the queue would otherwise lose it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    handle(msg);
  }
}

int runMessages() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) == 1) handle(msg);
  return static_cast<int>(msg.wParam);
}

}  // namespace testing_device
