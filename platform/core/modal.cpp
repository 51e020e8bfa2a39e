/*
 * Keeps a stack of running modal dialogs, whose last entry decides which windows take input. The
 * caller pairs pushModal with popModal around a dialog's run; runOwnLoop pumps messages and leaves
 * the stack alone.
 */
#include "platform/core/modal.h"

#include <algorithm>
#include <vector>

#include "platform/core/window.h"

namespace device {
namespace {
std::vector<Window*> modalStack;
}

bool acceptsInput(Window* w) {
  if (!w || !isEnabledTree(w)) return false;
  Window* top = topLevelOf(w);
  if (top->style & WS_DISABLED) return false;
  Window* modal = topModal();
  if (!modal) return true;
  // While a modal dialog runs, only it and the windows it owns take input.
  for (Window* t = top; t; t = t->owner)
    if (t == modal) return true;
  return false;
}

void pushModal(Window* dialog) {
  modalStack.push_back(dialog);
}

void popModal(Window* dialog) {
  forgetModal(dialog);
}

Window* topModal() {
  return modalStack.empty() ? nullptr : modalStack.back();
}

void forgetModal(Window* w) {
  // Removes the window wherever it stands, so dialogs may end out of order; one not on the stack
  // changes nothing.
  modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), w), modalStack.end());
}

void clearModal() {
  modalStack.clear();
}

void runOwnLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& take) {
  MSG msg;
  while (!ended()) {
    // Zero means WM_QUIT, whose wParam carries the exit code passed on.
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (take && take(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace device
