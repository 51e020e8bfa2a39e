// The racer sheet: a modeless property sheet owned by the main window, one page per shown racer.
// It is built once at start-up with every page created at once, grows by one page on Add Racer,
// and is placed and styled for the screen.
#include <algorithm>

#include "app/racer_page.h"
#include "app/shell.h"
#include "stopwatch/race_changes.h"
#include "store/settings.h"

const WCHAR* const kPageCaptions[kMaxRacers] = {u"Racer 1", u"Racer 2", u"Racer 3", u"Racer 4",
                                                u"Racer 5", u"Racer 6", u"Racer 7", u"Racer 8"};

namespace {

// Describes racer index's page and creates its handle. The template is found by number in the
// resources; the page's parameter is the racer's record, which the page binds itself to.
HPROPSHEETPAGE createRacerPage(int index, DWORD flags) {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof(PROPSHEETPAGEW);  // the platform's page-description size
  page.dwFlags = flags;
  page.hInstance = shell.instance;
  page.pszTemplate = MAKEINTRESOURCEW(shell.pageTemplateId);
  page.pszTitle = kPageCaptions[index];
  page.pfnDlgProc = racerPageProc;
  page.lParam = reinterpret_cast<LPARAM>(&racers[index]);
  return CreatePropertySheetPageW(&page);
}

// The sheet's template is given the page template's size in dialog units, so that it describes a
// sheet that holds its pages; the sheet itself adds its tabs and frame when it sizes itself to
// them. A template that is already larger is left as it is.
void fitTemplateToPage(DLGTEMPLATE* sheetTemplate) {
  if (!sheetTemplate) return;
  HRSRC found = FindResourceW(shell.instance, MAKEINTRESOURCEW(shell.pageTemplateId), RT_DIALOG);
  auto* page =
      found ? static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(shell.instance, found))) : nullptr;
  if (!page) return;
  sheetTemplate->cx = std::max(sheetTemplate->cx, page->cx);
  sheetTemplate->cy = std::max(sheetTemplate->cy, page->cy);
}

// A narrow screen has no room for a caption: the sheet becomes a bare popup that cannot be dragged.
// A wide screen keeps the caption, without the system menu.
void styleSheet(HWND sheet) {
  if (!shell.wideScreen) {
    SetWindowLongW(sheet, GWL_EXSTYLE, GetWindowLongW(sheet, GWL_EXSTYLE) | WS_EX_NODRAG);
    SetWindowLongW(sheet, GWL_STYLE, WS_POPUP);
  } else {
    SetWindowLongW(sheet, GWL_STYLE, GetWindowLongW(sheet, GWL_STYLE) ^ WS_SYSMENU);
  }
}

}  // namespace

HWND createRacerSheet(HWND owner) {
  // Records beyond the eight have no page, whatever the stored number of racers says.
  int count = std::clamp(appSettings.timerCount, 0, kMaxRacers);
  HPROPSHEETPAGE pages[kMaxRacers] = {};
  for (int i = 0; i < count; ++i) pages[i] = createRacerPage(i, PSP_PREMATURE | PSP_USETITLE);

  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(PROPSHEETHEADERW);
  header.dwFlags = PSH_MODELESS | PSH_USECALLBACK | PSH_NOAPPLYNOW;
  header.hwndParent = owner;
  header.hInstance = shell.instance;
  header.pszCaption = u"Kalvora";
  header.nPages = static_cast<UINT>(count);
  header.nStartPage = 0;
  header.phpage = pages;
  header.pfnCallback = sheetCallback;

  // Every page is premature, so every page has been created and bound to its racer on return.
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  if (!IsWindow(sheet)) return nullptr;
  if (shell.wideScreen) centerSheet(sheet);
  return sheet;
}

int sheetCallback(HWND sheet, UINT message, LPARAM parameter) {
  switch (message) {
    case PSCB_PRECREATE:
      fitTemplateToPage(reinterpret_cast<DLGTEMPLATE*>(parameter));
      break;
    case PSCB_INITIALIZED:
      styleSheet(sheet);
      // From here on the pages' initialisations can place the sheet.
      shell.sheetWindow = sheet;
      break;
    default:
      break;
  }
  return 0;
}

void addRacer() {
  if (appSettings.timerCount >= shell.maxRacers) return;
  if (appSettings.timerCount < 0 || appSettings.timerCount >= kMaxRacers) return;
  ++appSettings.timerCount;
  int index = appSettings.timerCount - 1;
  reportRaceChange(RaceEvent::RacerCount, readClock(), 0);

  // Not premature: the sheet creates the page when it is selected, and its initialisation binds
  // and resets the new racer and puts the sheet back at the top left.
  HPROPSHEETPAGE page = createRacerPage(index, PSP_USETITLE);
  SendMessageW(shell.sheetWindow, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page));
  SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  // The new racer is Ready: no refresh timer of its may tick.
  killRacerTimer(racers[index], kRefreshTimerSet);
  reportRaceChange(RaceEvent::Display, readClock(), racerBit(racers[index]));
}

void centerSheet(HWND sheet) {
  RECT sheetRect{}, parentRect{};
  if (!GetWindowRect(sheet, &sheetRect) || !GetWindowRect(GetParent(sheet), &parentRect)) return;
  // Relative to the parent's size only: its own position is not added.
  int x = ((parentRect.right - parentRect.left) - (sheetRect.right - sheetRect.left)) / 2;
  int y = ((parentRect.bottom - parentRect.top) - (sheetRect.bottom - sheetRect.top)) / 2;
  SetWindowPos(sheet, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}
