// Dialogs: templates made into windows, modal loops, the dialog manager's defaults, and the
// dialog item calls.
#include "platform/core/dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/dialog_testing.h"
#include "platform/core/input.h"
#include "platform/core/modal.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {

// Each dialog is a window of this class with a DialogInfo attached, which holds its procedure,
// font, base units and result. createDialogFromTemplate makes the window, attaches the state, adds
// the controls and then sends WM_INITDIALOG. DialogBoxIndirectParamW builds on it: it disables the
// owner and runs a loop until EndDialog sets the ended flag or the window is gone, then gives
// enabling and focus back. The state is freed with the window, and a message can destroy the
// dialog, so handles are checked again after sending.
const char16_t kDialogClass[] = u"#32770";
// Counts the DialogInfo objects alive: up in createDialogFromTemplate, down at WM_NCDESTROY.
int dialogStates = 0;

// The dialog's procedure first, the dialog manager's defaults for what it leaves.
LRESULT answerDialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = windowFromHandle(hwnd);
  // Messages sent while CreateWindowExW still runs find no state yet, so they go to the defaults
  // and not to the dialog's procedure.
  DialogInfo* info = w ? w->dialog : nullptr;
  if (info && info->proc) {
    BOOL handled = info->proc(hwnd, msg, wParam, lParam);
    // The procedure may have destroyed its own dialog; the defaults must not run for a dead
    // window.
    if (handled || !windowFromHandle(hwnd)) return handled;
  }
  return DefDlgProcW(hwnd, msg, wParam, lParam);
}

LRESULT dialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = answerDialogMessage(hwnd, msg, wParam, lParam);
  // The state is freed here, not in DefDlgProcW: a procedure that answers WM_NCDESTROY itself
  // never reaches the defaults.
  if (msg == WM_NCDESTROY)
    if (Window* w = windowFromHandle(hwnd); w && w->dialog) {
      delete w->dialog;
      w->dialog = nullptr;
      --dialogStates;
    }
  return result;
}

void registerDialogClass() {
  static bool done = false;
  // The flag alone is not enough: resetDeviceState clears the window classes, and the next dialog
  // must register this one again.
  if (done && findWindowClass(kDialogClass)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = dialogWindowProc;
  wc.lpszClassName = kDialogClass;
  RegisterClassW(&wc);
  done = true;
}

// Dialog fonts are shared by every dialog with the same face and size, so opening dialogs again
// and again makes no new fonts.
HFONT dialogFont(const DialogTemplate* d) {
  if (!(d->header.style & DS_SETFONT) || !d->faceName) return defaultGuiFont();
  // Points become pixels at 96 per inch, rounded: 8 points give (768 + 36) / 72 = 11. The minus
  // sign asks for character height, not cell height.
  return deviceFont(d->faceName, -((d->pointSize * 96 + 36) / 72), FW_NORMAL);
}

}  // namespace

int liveDialogStates() {
  return dialogStates;
}

POINT dialogBaseUnits(int pointSize) {
  if (pointSize <= 0) pointSize = 8;
  // Scales the 6 by 13 units of an 8 point font, rounded: 10 points give 64 / 8 = 8 and 134 / 8 =
  // 16.
  return POINT{(6 * pointSize + 4) / 8, (13 * pointSize + 4) / 8};
}

DialogInfo* dialogInfo(HWND dialog) {
  Window* w = windowFromHandle(dialog);
  return w ? w->dialog : nullptr;
}

HWND createDialogFromTemplate(const DLGTEMPLATE* tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  if (!tmpl) return nullptr;
  registerDialogClass();
  // The caller's pointer must be the header of a DialogTemplate, as the font, caption and items
  // are read from the larger structure.
  const auto* d = reinterpret_cast<const DialogTemplate*>(tmpl);
  DWORD style = tmpl->style;
  bool child = (style & WS_CHILD) != 0;
  Window* parentWindow = windowFromHandle(parent);
  if (child && !parentWindow) return nullptr;

  POINT base = dialogBaseUnits((style & DS_SETFONT) ? d->pointSize : 8);
  // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height:
  // at 8 points, 200 by 100 units are 300 by 162 pixels.
  int clientW = tmpl->cx * base.x / 4;
  int clientH = tmpl->cy * base.y / 8;
  // The window's size adds its frame and caption to the template's client size.
  Window probe;
  probe.style = style;
  probe.parent = child ? parentWindow : nullptr;
  int windowW = clientW + 2 * frameWidth(&probe);
  int windowH = clientH + 2 * frameWidth(&probe) + captionHeight(&probe);
  int x = tmpl->x * base.x / 4;
  int y = tmpl->y * base.y / 8;
  if (style & DS_CENTER) {
    SIZE area = display().size();
    if (child) {
      RECT c = clientRect(parentWindow);
      area = SIZE{c.right, c.bottom};
    }
    x = (area.cx - windowW) / 2;
    y = (area.cy - windowH) / 2;
  } else if (!child && parentWindow && !(style & DS_ABSALIGN)) {
    // Without DS_ABSALIGN a pop-up's position counts from its owner's client corner, not the
    // screen's.
    POINT o = clientOrigin(parentWindow);
    x += o.x;
    y += o.y;
  }
  if (!child) {
    // Keep pop-up dialogs on the screen.
    SIZE s = display().size();
    // The lower bound is applied last, so a dialog too wide for the screen starts at 0: 640 - 700
    // gives -60, then 0.
    x = std::max(0, std::min<int>(x, s.cx - windowW));
    y = std::max(0, std::min<int>(y, s.cy - windowH));
  }
  // WS_VISIBLE is held back so that the dialog is not shown before its controls exist and
  // WM_INITDIALOG has run.
  HWND hwnd = CreateWindowExW(tmpl->dwExtendedStyle, kDialogClass, d->caption ? d->caption : u"",
                              style & ~WS_VISIBLE, x, y, windowW, windowH, parent, nullptr, nullptr, nullptr);
  Window* w = windowFromHandle(hwnd);
  if (!w) return nullptr;
  auto* info = new DialogInfo;
  ++dialogStates;
  info->proc = proc;
  info->font = dialogFont(d);
  info->baseX = base.x;
  info->baseY = base.y;
  w->dialog = info;
  w->font = info->font;

  for (int i = 0; i < tmpl->cdit && d->items; ++i) {
    const DialogItem& item = d->items[i];
    // A control with an image gets the resource number in place of its text pointer.
    LPCWSTR text = item.imageId ? MAKEINTRESOURCEW(item.imageId) : (item.text ? item.text : u"");
    HWND control =
        CreateWindowExW(item.exStyle, item.className, text, item.style | WS_CHILD | WS_VISIBLE,
                        item.x * base.x / 4, item.y * base.y / 8, item.cx * base.x / 4, item.cy * base.y / 8,
                        hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
    if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), 0);
    // Creating a control can send messages to the dialog's procedure; if that destroyed the
    // dialog, info is freed already.
    if (!windowFromHandle(hwnd)) return nullptr;
  }
  info->firstTabStop = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  // A procedure that sets the focus itself returns FALSE. The defaults return 0 too, so an
  // unanswered WM_INITDIALOG moves no focus here.
  BOOL focusDefault = static_cast<BOOL>(
      SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(info->firstTabStop), param));
  if (!windowFromHandle(hwnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  // A pop-up dialog takes the focus; a child dialog's container decides when its page gets it.
  if (!child && focusDefault && info->firstTabStop && (w->style & WS_VISIBLE)) {
    SetFocus(info->firstTabStop);
    // Selects the whole text of an edit control, so that typing replaces it.
    SendMessageW(info->firstTabStop, EM_SETSEL, 0, -1);
  }
  return hwnd;
}

HWND defaultButtonOf(HWND dialog) {
  Window* d = windowFromHandle(dialog);
  if (!d) return nullptr;
  for (Window* c : d->children) {
    // Asks the direct children in order, and the first that reports itself as default wins.
    LRESULT code = SendMessageW(c->handle, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_DEFPUSHBUTTON) return c->handle;
  }
  return nullptr;
}

}  // namespace device

using namespace device;

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      // Closing becomes the Cancel command, as Escape does. DefWindowProcW would destroy the
      // window instead, and a modal dialog would then return -1 without its procedure deciding.
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      fillRect(dc, clientRect(w), style::kFace);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_INITDIALOG:
    case WM_COMMAND:
    case WM_NOTIFY:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

HWND CreateDialogIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  return createDialogFromTemplate(tmpl, parent, proc, param);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  if (!tmpl || (tmpl->style & WS_CHILD)) return -1;
  HWND previousFocus = GetFocus();
  // An owner that is a control stands for its top-level window, which is the one to disable.
  Window* ownerWindow = owner ? topLevelOf(windowFromHandle(owner)) : nullptr;
  HWND ownerHandle = ownerWindow ? ownerWindow->handle : nullptr;
  // An owner that was disabled before, by an outer dialog for instance, must stay disabled when
  // this one ends.
  bool disabledOwner = ownerHandle && IsWindowEnabled(ownerHandle);
  HWND dlg = createDialogFromTemplate(tmpl, ownerHandle, proc, param);
  if (!dlg) return -1;
  Window* w = windowFromHandle(dlg);
  if (disabledOwner) EnableWindow(ownerHandle, FALSE);
  pushModal(w);
  // This pointer dies with the window, so the loop's condition and the reading of the result test
  // IsWindow first.
  DialogInfo* info = w->dialog;
  // A template without WS_VISIBLE is shown here all the same. Focus already set on a window that
  // accepts input is kept.
  if (!(w->style & WS_VISIBLE)) {
    ShowWindow(dlg, SW_SHOW);
    HWND focus = GetFocus();
    if (info && info->firstTabStop && (!focus || !acceptsInput(windowFromHandle(focus))))
      SetFocus(info->firstTabStop);
  }
  // Stays -1 if the window is destroyed without leaving a result. If quitting ends the loop first,
  // the result is the state's, 0 unless EndDialog set it.
  INT_PTR result = -1;
  // The application quitting ends the dialog too.
  runOwnLoop([&] { return !IsWindow(dlg) || !info || info->ended; },
             [dlg](MSG& msg) { return IsDialogMessageW(dlg, &msg) != FALSE; });
  if (IsWindow(dlg) && info) result = info->result;
  if (Window* still = windowFromHandle(dlg)) popModal(still);
  // The owner is enabled before the focus goes back, since the previous focus may lie inside it.
  if (disabledOwner && IsWindow(ownerHandle)) EnableWindow(ownerHandle, TRUE);
  DestroyWindow(dlg);
  if (IsWindow(previousFocus)) SetFocus(previousFocus);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogInfo* info = dialogInfo(dialog);
  if (!info) return FALSE;
  // Only marks the end and hides the window: DialogBoxIndirectParamW destroys it once its loop has
  // returned, so the running procedure can still use its controls.
  info->ended = true;
  info->result = result;
  ShowWindow(dialog, SW_HIDE);
  // The modal loop looks at the flag after each message: called from outside the dialog's own
  // messages, it would otherwise sleep on until the next input, which belongs to what follows.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  return static_cast<UINT>(GetWindowTextW(item, buffer, maxCount));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

// Accepts spaces, a minus sign if signed, digits and trailing spaces: " 42 " gives 42, "42a" gives
// 0. Only translated tells a failure from a real 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR text[64];
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextW(dialog, id, text, 64);
  const WCHAR* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (isSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  uint64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Checked at each digit, so the 64-bit value cannot overflow however long the number is.
    if (value > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ') ++p;
  if (*p) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<int64_t>(value)) : static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::u16string text;
  // Widened to 64 bits so that the smallest int can be negated: 0x80000000 gives the magnitude
  // 2147483648.
  int64_t v = isSigned ? static_cast<int64_t>(static_cast<int>(value)) : static_cast<int64_t>(value);
  bool negative = v < 0;
  uint64_t magnitude = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  // Digits come lowest first and go in at the front: 42 makes "2", then "42". The body runs once
  // even for 0, which gives "0".
  do {
    text.insert(text.begin(), static_cast<char16_t>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  if (negative) text.insert(text.begin(), '-');
  return SetDlgItemTextW(dialog, id, text.c_str());
}

LONG GetDialogBaseUnits() {
  POINT b = dialogBaseUnits(8);
  return MAKELONG(b.x, b.y);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogInfo* info = dialogInfo(dialog);
  if (!info || !rect) return FALSE;
  // Each edge is rounded down by itself, so widths can differ by a pixel from a direct conversion:
  // with base 6, edges 1 and 2 become 1 and 3.
  rect->left = rect->left * info->baseX / 4;
  rect->right = rect->right * info->baseX / 4;
  rect->top = rect->top * info->baseY / 8;
  rect->bottom = rect->bottom * info->baseY / 8;
  return TRUE;
}
