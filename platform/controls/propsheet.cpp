// The property sheet: a top-level window with a row of tabs and one child dialog per page. Only
// modeless sheets exist here. Pages marked premature are created while the sheet is made, the
// others when first shown; a hidden page keeps its windows and so its state.
#include "platform/controls/propsheet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {

const char16_t kSheetClass[] = u"PropertySheet";
constexpr int kTabHeight = 20, kMaxMargin = 4, kTabPadding = 12;

// What an HPROPSHEETPAGE points at.
struct SheetPage {
  PROPSHEETPAGEW desc{};  // the copy each page's WM_INITDIALOG receives
  std::u16string title;
  DialogTemplate tmpl{};  // the page's template as a captionless, hidden child
  HWND window = nullptr;
  HWND sheet = nullptr;  // the sheet that holds (and owns) the page
  RECT tab{};
};

std::unordered_set<SheetPage*>& livePages() {
  static std::unordered_set<SheetPage*> all;
  return all;
}

SheetPage* pageFromHandle(HPROPSHEETPAGE handle) {
  auto* p = reinterpret_cast<SheetPage*>(handle);
  return livePages().count(p) ? p : nullptr;
}

void freePage(SheetPage* p) {
  livePages().erase(p);
  delete p;
}

struct SheetState {
  std::vector<SheetPage*> pages;
  int current = -1;
  DialogTemplate tmpl{};  // the sheet's own template, which the PRECREATE callback may change
  std::u16string caption;
  SIZE templateClient{};  // the client size the template asks for, in pixels
  int margin = kMaxMargin;
};

LRESULT sheetProc(HWND sheet, UINT msg, WPARAM wParam, LPARAM lParam);

SheetState* stateOf(HWND sheet) {
  Window* w = windowFromHandle(sheet);
  return w && w->proc == sheetProc ? static_cast<SheetState*>(w->state) : nullptr;
}

bool isInside(Window* w, Window* ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

SIZE templatePixels(const DialogTemplate& t) {
  POINT base = dialogBaseUnits((t.header.style & DS_SETFONT) ? t.pointSize : 8);
  return SIZE{t.header.cx * base.x / 4, t.header.cy * base.y / 8};
}

SIZE largestPage(const SheetState* st) {
  SIZE s{0, 0};
  for (const SheetPage* p : st->pages) {
    SIZE t = templatePixels(p->tmpl);
    s.cx = std::max(s.cx, t.cx);
    s.cy = std::max(s.cy, t.cy);
  }
  return s;
}

void layoutTabs(HWND sheet, SheetState* st) {
  Window* w = windowFromHandle(sheet);
  HFONT font = defaultGuiFont();
  int available = std::max(0, static_cast<int>(clientRect(w).right) - 2 * st->margin);
  int natural = 0;
  for (SheetPage* p : st->pages) natural += textWidth(font, p->title) + kTabPadding;
  int n = static_cast<int>(st->pages.size());
  int x = st->margin;
  for (SheetPage* p : st->pages) {
    int cx = natural <= available ? textWidth(font, p->title) + kTabPadding : available / std::max(1, n);
    p->tab = RECT{x, 0, x + cx, kTabHeight + 1};
    x += cx;
  }
  invalidate(w);
}

// Sizes the sheet so the largest page fits under the tabs whatever its template asked for, and
// puts every page in its place. The margin shrinks on a screen too narrow for it.
void fitSheet(HWND sheet) {
  SheetState* st = stateOf(sheet);
  Window* w = windowFromHandle(sheet);
  if (!st) return;
  SIZE page = largestPage(st);
  SIZE screen = display().size();
  int frameW = 2 * frameWidth(w), frameH = 2 * frameWidth(w) + captionHeight(w);
  st->margin = std::clamp(static_cast<int>(screen.cx - frameW - page.cx) / 2, 0, kMaxMargin);
  int needW = page.cx + 2 * st->margin, needH = kTabHeight + page.cy + 2 * st->margin;
  // The template's own size counts as long as it stays on the screen; the pages always win.
  int clientW = std::max(needW, std::min<int>(st->templateClient.cx, screen.cx - frameW));
  int clientH = std::max(needH, std::min<int>(st->templateClient.cy, screen.cy - frameH));
  SetWindowPos(sheet, nullptr, 0, 0, clientW + frameW, clientH + frameH, SWP_NOMOVE | SWP_NOZORDER);
  for (SheetPage* p : st->pages)
    if (p->window)
      SetWindowPos(p->window, nullptr, st->margin, kTabHeight + st->margin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  layoutTabs(sheet, st);
}

bool createPage(HWND sheet, SheetPage* p) {
  if (p->window) return true;
  HWND page = createDialogFromTemplate(&p->tmpl.header, sheet, p->desc.pfnDlgProc,
                                       reinterpret_cast<LPARAM>(&p->desc));
  SheetState* st = stateOf(sheet);
  if (!page || !st) return false;
  p->window = page;
  SetWindowPos(page, nullptr, st->margin, kTabHeight + st->margin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return true;
}

void focusFirstStop(HWND page) {
  if (HWND first = GetNextDlgTabItem(page, nullptr, FALSE)) {
    SetFocus(first);
    SendMessageW(first, EM_SETSEL, 0, -1);
  }
}

// Shows page index (creating it first when needed) and hides the current one. The focus follows
// when it was inside the sheet or nowhere, or always when asked.
bool selectPage(HWND sheet, int index, bool forceFocus) {
  SheetState* st = stateOf(sheet);
  if (!st || index < 0 || index >= static_cast<int>(st->pages.size())) return false;
  Window* focus = windowFromHandle(GetFocus());
  bool focusFollows = forceFocus || !focus || isInside(focus, windowFromHandle(sheet));
  SheetPage* p = st->pages[index];
  if (!createPage(sheet, p) || !(st = stateOf(sheet))) return false;
  if (st->current != index && st->current >= 0 && st->current < static_cast<int>(st->pages.size()))
    if (HWND old = st->pages[st->current]->window) ShowWindow(old, SW_HIDE);
  st->current = index;
  ShowWindow(p->window, SW_SHOW);
  invalidate(windowFromHandle(sheet));
  if (focusFollows) focusFirstStop(p->window);
  return true;
}

int pageIndexOf(SheetState* st, HPROPSHEETPAGE handle) {
  for (size_t i = 0; i < st->pages.size(); ++i)
    if (reinterpret_cast<HPROPSHEETPAGE>(st->pages[i]) == handle) return static_cast<int>(i);
  return -1;
}

// The sheet's share of the dialog manager: messages for a page go to that page's dialog manager,
// Ctrl+Tab walks the pages, other messages of the sheet's own windows go to the sheet's.
BOOL isSheetDialogMessage(HWND sheet, SheetState* st, MSG* msg) {
  Window* target = msg ? windowFromHandle(msg->hwnd) : nullptr;
  if (!target || !isInside(target, windowFromHandle(sheet))) return FALSE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
      !st->pages.empty()) {
    int n = static_cast<int>(st->pages.size());
    selectPage(sheet, ((st->current + (GetKeyState(VK_SHIFT) < 0 ? -1 : 1)) % n + n) % n, false);
    return TRUE;
  }
  for (SheetPage* p : st->pages) {
    Window* page = windowFromHandle(p->window);
    if (page && isInside(target, page)) return IsDialogMessageW(p->window, msg);
  }
  return IsDialogMessageW(sheet, msg);
}

void paint(HWND sheet, SheetState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(sheet, &ps);
  RECT c = clientRect(windowFromHandle(sheet));
  fillRect(dc, c, style::kFace);
  style::raisedEdge(dc, RECT{0, kTabHeight, c.right, c.bottom});
  HFONT font = defaultGuiFont();
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < st->pages.size(); ++i) {
      bool selected = static_cast<int>(i) == st->current;
      if (selected != (pass == 1)) continue;  // the selected tab last, over its neighbours
      const SheetPage* p = st->pages[i];
      style::tab(dc, p->tab, selected);
      RECT text = p->tab;
      if (!selected) text.top += 2;
      drawTextIn(dc, font, p->title, text, kAlignCenter | kVCenter, style::kText);
    }
  EndPaint(sheet, &ps);
}

LRESULT sheetProc(HWND sheet, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = windowFromHandle(sheet);
  SheetState* st = stateOf(sheet);
  if (msg == WM_CREATE) {
    w->state = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
    w->font = defaultGuiFont();
    return 0;
  }
  if (!st) return DefWindowProcW(sheet, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      for (SheetPage* p : st->pages) freePage(p);
      delete st;
      w->state = nullptr;
      return 0;
    case WM_PAINT:
      paint(sheet, st);
      return 0;
    case WM_LBUTTONDOWN: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT tab{};
      for (int i = 0; propertySheetTabRect(sheet, i, &tab); ++i)
        if (contains(tab, p)) {
          selectPage(sheet, i, false);
          break;
        }
      return 0;
    }
    case PSM_ADDPAGE: {
      SheetPage* p = pageFromHandle(reinterpret_cast<HPROPSHEETPAGE>(lParam));
      if (!p || p->sheet) return FALSE;
      p->sheet = sheet;
      st->pages.push_back(p);
      if (p->desc.dwFlags & PSP_PREMATURE) createPage(sheet, p);
      fitSheet(sheet);
      return TRUE;
    }
    case PSM_SETCURSEL: {
      int index =
          lParam ? pageIndexOf(st, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
      return selectPage(sheet, index, false);
    }
    case PSM_GETCURRENTPAGEHWND:
      return st->current >= 0 ? reinterpret_cast<LRESULT>(st->pages[st->current]->window) : 0;
    case PSM_ISDIALOGMESSAGE:
      return isSheetDialogMessage(sheet, st, reinterpret_cast<MSG*>(lParam));
    default:
      return DefWindowProcW(sheet, msg, wParam, lParam);
  }
}

std::u16string textOf(HINSTANCE instance, LPCWSTR text) {
  if (!text) return {};
  if (!IS_INTRESOURCE(text)) return text;
  WCHAR buffer[256];
  LoadStringW(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)), buffer, 256);
  return buffer;
}

// Creates the sheet's window, hidden; the pages are not created yet.
HWND createSheetWindow(const PROPSHEETHEADERW* header, SheetState* st) {
  DialogTemplate& t = st->tmpl;
  st->templateClient = templatePixels(t);
  POINT base = dialogBaseUnits((t.header.style & DS_SETFONT) ? t.pointSize : 8);
  int x = t.header.x * base.x / 4, y = t.header.y * base.y / 8;
  Window* owner = windowFromHandle(header->hwndParent);
  if (owner) {
    POINT o = clientOrigin(topLevelOf(owner));
    x += o.x;
    y += o.y;
  }
  DWORD style = (t.header.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  return CreateWindowExW(t.header.dwExtendedStyle, kSheetClass, st->caption.c_str(), style, x, y, 0, 0,
                         owner ? owner->handle : nullptr, nullptr, header->hInstance, st);
}

}  // namespace

bool propertySheetTabRect(HWND sheet, int index, RECT* rect) {
  SheetState* st = stateOf(sheet);
  if (!st || !rect || index < 0 || index >= static_cast<int>(st->pages.size())) return false;
  *rect = st->pages[index]->tab;
  return true;
}

void registerPropertySheetClass() {
  registerControlClass(kSheetClass, sheetProc);
}

}  // namespace device

using namespace device;

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW psp) {
  if (!psp) return nullptr;
  const DialogTemplate* t = nullptr;
  if (psp->dwFlags & PSP_DLGINDIRECT) {
    t = reinterpret_cast<const DialogTemplate*>(psp->pResource);
  } else if (HRSRC found = FindResourceW(psp->hInstance, psp->pszTemplate, RT_DIALOG)) {
    t = static_cast<const DialogTemplate*>(LockResource(LoadResource(psp->hInstance, found)));
  }
  if (!t) return nullptr;
  auto* p = new SheetPage;
  p->desc = *psp;
  p->tmpl = *t;
  // A page is a child of the sheet: no caption (its client area is the whole page), hidden until
  // shown, placed by the sheet.
  p->tmpl.header.style = (t->header.style & ~(WS_CAPTION | WS_VISIBLE | WS_POPUP)) | WS_CHILD;
  p->tmpl.header.x = p->tmpl.header.y = 0;
  p->title = (psp->dwFlags & PSP_USETITLE) ? textOf(psp->hInstance, psp->pszTitle)
                                           : std::u16string(t->caption ? t->caption : u"");
  p->desc.pszTitle = p->title.c_str();
  livePages().insert(p);
  return reinterpret_cast<HPROPSHEETPAGE>(p);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE handle) {
  SheetPage* p = pageFromHandle(handle);
  // A page that went into a sheet belongs to it and goes with it.
  if (!p || p->sheet) return FALSE;
  freePage(p);
  return TRUE;
}

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
  if (!header || !(header->dwFlags & PSH_MODELESS)) return -1;
  registerStandardControls();
  auto* st = new SheetState;
  std::vector<SheetPage*> made;  // pages made here from descriptions, freed if the sheet fails
  for (UINT i = 0; i < header->nPages; ++i) {
    SheetPage* p = nullptr;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      if (header->ppsp) p = pageFromHandle(CreatePropertySheetPageW(&header->ppsp[i]));
      if (p) made.push_back(p);
    } else if (header->phpage) {
      p = pageFromHandle(header->phpage[i]);
    }
    if (p && !p->sheet && std::find(st->pages.begin(), st->pages.end(), p) == st->pages.end())
      st->pages.push_back(p);
  }
  st->caption = textOf(header->hInstance, header->pszCaption);
  // The sheet's template: large enough for the pages, tabs and margins, in dialog units.
  SIZE page = largestPage(st);
  POINT base = dialogBaseUnits(8);
  int needW = page.cx + 2 * kMaxMargin, needH = page.cy + kTabHeight + 2 * kMaxMargin;
  st->tmpl.header = DLGTEMPLATE{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME,
                                0,
                                0,
                                0,
                                0,
                                static_cast<short>((needW * 4 + base.x - 1) / base.x),
                                static_cast<short>((needH * 8 + base.y - 1) / base.y)};
  st->tmpl.caption = st->caption.c_str();
  st->tmpl.pointSize = 8;
  st->tmpl.faceName = u"MS Sans Serif";
  bool callback = (header->dwFlags & PSH_USECALLBACK) && header->pfnCallback;
  if (callback) header->pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&st->tmpl.header));
  bool visible = (st->tmpl.header.style & WS_VISIBLE) != 0;
  HWND sheet = createSheetWindow(header, st);
  if (!sheet) {
    for (SheetPage* p : made) freePage(p);
    delete st;
    return 0;
  }
  for (SheetPage* p : st->pages) p->sheet = sheet;
  fitSheet(sheet);
  // The callback may change the sheet's styles; the size follows, so the pages stay whole.
  if (callback) header->pfnCallback(sheet, PSCB_INITIALIZED, 0);
  fitSheet(sheet);
  for (size_t i = 0; (st = stateOf(sheet)) && i < st->pages.size(); ++i)
    if (st->pages[i]->desc.dwFlags & PSP_PREMATURE) createPage(sheet, st->pages[i]);
  if (!(st = stateOf(sheet))) return 0;
  int start = header->nStartPage < st->pages.size() ? static_cast<int>(header->nStartPage) : 0;
  selectPage(sheet, start, false);
  if (visible) ShowWindow(sheet, SW_SHOW);
  if ((st = stateOf(sheet)) && st->current >= 0) focusFirstStop(st->pages[st->current]->window);
  return reinterpret_cast<INT_PTR>(sheet);
}
