// The Save dialog: a modal dialog that shows one device folder, its files matching the chosen
// filter, and a name field. It hands back the full device path of a plain name in that folder,
// asking before an existing file is replaced. Nothing is written to the caller before Save.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/resource_script.h"
#include "platform/system/paths.h"
#include "platform/system/text.h"

namespace device {
namespace {

enum : int { kFolderText = 1101, kFileList = 1102, kNameEdit = 1103, kTypeCombo = 1104 };

// Positions and sizes are in dialog units within the 156 by 140 box set in GetSaveFileNameW: the
// widest items end at 152 and the buttons at 136, which leaves a margin of 4.
const DialogItem kItems[] = {
    {u"STATIC", u"", kFolderText, 4, 4, 148, 10, SS_LEFT},
    {u"LISTBOX", u"", kFileList, 4, 16, 148, 66,
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {u"STATIC", u"Name:", -1, 4, 88, 26, 10, SS_LEFT},
    {u"EDIT", u"", kNameEdit, 32, 86, 120, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {u"STATIC", u"Type:", -1, 4, 104, 26, 10, SS_LEFT},
    {u"COMBOBOX", u"", kTypeCombo, 32, 102, 120, 48, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {u"BUTTON", u"Save", IDOK, 46, 122, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {u"BUTTON", u"Cancel", IDCANCEL, 102, 122, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

struct Filter {
  std::u16string description;
  std::u16string patterns;  // "*.csv;*.txt"
};

// Lives on the stack of GetSaveFileNameW for as long as the modal dialog runs; the window keeps
// only a pointer to it.
struct SaveDialog {
  OPENFILENAMEW* ofn = nullptr;
  std::u16string title;
  std::u16string folder;  // device path, no trailing '\' except for the root
  std::u16string name;    // the prefilled name
  std::vector<Filter> filters;
};

// Case-insensitive wildcard match with * and ?; "*.*" also takes names without a dot.
bool matches(std::u16string_view pattern, std::u16string_view name) {
  if (pattern == u"*.*" || pattern == u"*") return true;
  // star is the place of the last * met, and mark is where the name resumes after it. On a
  // mismatch the * swallows one more character and the match starts again behind it: with *.csv
  // and a.b.csv the first dot matches, b fails against c, and the retries go on until the second
  // dot. Going back to the last * is enough, as an earlier one gains nothing by taking more.
  size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool matchesAny(const std::u16string& patterns, const std::u16string& name) {
  size_t start = 0;
  // The <= gives the piece after the last semicolon its turn; end + 1 then passes the size and
  // ends the loop. For *.csv;*.txt, 11 characters, start runs 0, 6, 12.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::u16string::npos) end = patterns.size();
    std::u16string_view one = std::u16string_view(patterns).substr(start, end - start);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (!one.empty() && matches(one, name)) return true;
    start = end + 1;
  }
  return false;
}

// Reads null-terminated strings in pairs, description then patterns, until an empty description,
// so the list must end with an extra null. A null pointer gives no filters.
std::vector<Filter> parseFilters(LPCWSTR filter) {
  std::vector<Filter> out;
  for (const WCHAR* p = filter; p && *p;) {
    Filter f;
    f.description = p;
    p += f.description.size() + 1;
    f.patterns = p;
    p += f.patterns.size() + 1;
    out.push_back(f);
  }
  return out;
}

std::u16string joinPath(const std::u16string& folder, const std::u16string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + u"\\" + name;
}

// As the device's files see it: its documents folder is there before the host folder is made.
bool folderExists(const std::u16string& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // The failure value has all bits set, the directory bit too, so it must be ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void fillFileList(HWND dlg, const SaveDialog* d) {
  SendDlgItemMessageW(dlg, kFileList, LB_RESETCONTENT, 0, 0);
  int type = static_cast<int>(SendDlgItemMessageW(dlg, kTypeCombo, CB_GETCURSEL, 0, 0));
  std::u16string patterns =
      (type >= 0 && type < static_cast<int>(d->filters.size())) ? d->filters[type].patterns : u"*.*";
  std::string host = hostPath(d->folder);
  if (host.empty()) return;
  std::vector<std::u16string> names;
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and the
  // list shows what was found so far.
  for (std::filesystem::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
    // Separate from ec, so one file whose status cannot be read is passed over without ending the
    // loop.
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    std::u16string name = toUtf16(it->path().filename().string());
    if (matchesAny(patterns, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return foldCase(a) < foldCase(b); });
  for (const std::u16string& name : names)
    SendDlgItemMessageW(dlg, kFileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Runs on WM_INITDIALOG. The type box must be filled and its row chosen before fillFileList, which
// reads the filter from that selection.
void initDialog(HWND dlg, SaveDialog* d) {
  SetWindowLongPtrW(dlg, GWL_USERDATA, reinterpret_cast<LONG_PTR>(d));
  SetDlgItemTextW(dlg, kFolderText, d->folder.c_str());
  SetDlgItemTextW(dlg, kNameEdit, d->name.c_str());
  for (const Filter& f : d->filters)
    SendDlgItemMessageW(dlg, kTypeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
  DWORD index = d->ofn->nFilterIndex;
  // nFilterIndex counts from 1: 2 picks row 1, while 0 or a number past the filters picks row 0.
  SendDlgItemMessageW(dlg, kTypeCombo, CB_SETCURSEL,
                      (index >= 1 && index <= d->filters.size()) ? index - 1 : 0, 0);
  fillFileList(dlg, d);
  HWND edit = GetDlgItem(dlg, kNameEdit);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

void refuse(HWND dlg, const SaveDialog* d, const std::u16string& text) {
  MessageBoxW(dlg, text.c_str(), d->title.c_str(), MB_OK | MB_ICONEXCLAMATION);
  if (HWND edit = GetDlgItem(dlg, kNameEdit)) SetFocus(edit);
}

// Save: checks the name, asks before replacing, then writes the path into the caller's buffer.
void save(HWND dlg, SaveDialog* d) {
  OPENFILENAMEW* ofn = d->ofn;
  int length = GetWindowTextLengthW(GetDlgItem(dlg, kNameEdit));
  // One more unit for the terminator that GetDlgItemTextW writes; the resize below cuts the string
  // at the first null.
  std::u16string name(static_cast<size_t>(std::max(0, length)) + 1, u'\0');
  GetDlgItemTextW(dlg, kNameEdit, name.data(), static_cast<int>(name.size()));
  name.resize(std::u16string(name.c_str()).size());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  if (name.empty()) {
    SetFocus(GetDlgItem(dlg, kNameEdit));
    return;
  }
  if (name.find_first_of(u"\\/") != std::u16string::npos)
    return refuse(dlg, d, u"Type a name only: a file name cannot contain \\ or /.");
  if (name == u"." || name == u".." || std::any_of(name.begin(), name.end(), [](char16_t c) {
        return c < 32 || std::u16string_view(u":*?\"<>|").find(c) != std::u16string_view::npos;
      }))
    return refuse(
        dlg, d,
        u"This is not a valid file name.\nA name cannot contain any of these characters: : * ? \" < > |");
  // Only a name without a dot gets the default extension: with csv, log becomes log.csv, but
  // log.txt and v1.2 stay as typed. It is added before the path is built, so the length and
  // overwrite checks see the final name.
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && name.find('.') == std::u16string::npos)
    name += u"." + std::u16string(ofn->lpstrDefExt);
  if ((ofn->Flags & OFN_PATHMUSTEXIST) && !folderExists(d->folder))
    return refuse(dlg, d, u"The folder does not exist.\n" + d->folder);
  std::u16string path = joinPath(d->folder, name);
  // The + 1 is the terminator: a buffer of 260 takes a path of at most 259. This check is what
  // keeps the copy below within lpstrFile.
  if (path.size() + 1 > ofn->nMaxFile) return refuse(dlg, d, u"The file name is too long.");
  std::string host = hostPath(path);
  std::error_code ec;
  // Comes before the replace question, because exists is true for a folder as well. A failed query
  // counts as no, since ec takes the error instead of an exception.
  if (!host.empty() && std::filesystem::is_directory(host, ec))
    return refuse(dlg, d, name + u" is a folder.");
  if ((ofn->Flags & OFN_OVERWRITEPROMPT) && !host.empty() && std::filesystem::exists(host, ec)) {
    std::u16string question = name + u" already exists.\nDo you want to replace it?";
    if (MessageBoxW(dlg, question.c_str(), d->title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      SetFocus(GetDlgItem(dlg, kNameEdit));
      return;
    }
  }
  std::copy(path.begin(), path.end(), ofn->lpstrFile);
  ofn->lpstrFile[path.size()] = 0;
  // The path ends with the name, so the difference is where the name starts. In \My
  // Documents\log.csv the name starts at 14 and its dot is at 3 within it, so nFileExtension is
  // 18, the c of csv.
  size_t offset = path.size() - name.size();
  size_t dot = name.rfind('.');
  ofn->nFileOffset = static_cast<WORD>(offset);
  ofn->nFileExtension = dot == std::u16string::npos ? 0 : static_cast<WORD>(offset + dot + 1);
  // A title buffer that is too small is left as it was; the save still succeeds.
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > name.size()) {
    std::copy(name.begin(), name.end(), ofn->lpstrFileTitle);
    ofn->lpstrFileTitle[name.size()] = 0;
  }
  EndDialog(dlg, IDOK);
}

BOOL saveDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<SaveDialog*>(GetWindowLongPtrW(dlg, GWL_USERDATA));
  if (msg == WM_INITDIALOG) {
    initDialog(dlg, reinterpret_cast<SaveDialog*>(lParam));
    return FALSE;  // the focus is already in the name field
  }
  if (msg != WM_COMMAND || !d) return FALSE;
  switch (LOWORD(wParam)) {
    case kFileList:
      if (HIWORD(wParam) == LBN_SELCHANGE) {
        int row = static_cast<int>(SendDlgItemMessageW(dlg, kFileList, LB_GETCURSEL, 0, 0));
        int length =
            row >= 0 ? static_cast<int>(SendDlgItemMessageW(dlg, kFileList, LB_GETTEXTLEN, row, 0)) : -1;
        if (length < 0) return TRUE;
        std::u16string text(static_cast<size_t>(length) + 1, u'\0');
        SendDlgItemMessageW(dlg, kFileList, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        SetDlgItemTextW(dlg, kNameEdit, text.c_str());
      }
      return TRUE;
    case kTypeCombo:
      if (HIWORD(wParam) == CBN_SELCHANGE) fillFileList(dlg, d);
      return TRUE;
    case IDOK:
      save(dlg, d);
      return TRUE;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// The prefilled name: what the caller's buffer holds, bounded by its size, without a folder.
std::u16string prefilledName(const OPENFILENAMEW* ofn) {
  std::u16string text;
  for (DWORD i = 0; i < ofn->nMaxFile && ofn->lpstrFile[i]; ++i) text += ofn->lpstrFile[i];
  size_t slash = text.find_last_of(u"\\/");
  return slash == std::u16string::npos ? text : text.substr(slash + 1);
}

}  // namespace
}  // namespace device

using namespace device;

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) {
  // The buffer both supplies the prefilled name and receives the result, so it must exist and have
  // room. FALSE is also the answer when the user cancels.
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  SaveDialog d;
  d.ofn = ofn;
  d.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : u"Save As";
  d.folder = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir : u"\\My Documents";
  while (d.folder.size() > 1 && (d.folder.back() == '\\' || d.folder.back() == '/')) d.folder.pop_back();
  d.name = prefilledName(ofn);
  d.filters = parseFilters(ofn->lpstrFilter);

  DialogTemplate tmpl{};
  tmpl.header =
      DLGTEMPLATE{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME | DS_CENTER,
                  0,
                  static_cast<WORD>(std::size(kItems)),
                  0,
                  0,
                  156,
                  140};
  tmpl.caption = d.title.c_str();
  tmpl.pointSize = 8;
  tmpl.faceName = u"MS Sans Serif";
  tmpl.items = kItems;
  // Returns only after the dialog has ended, so d, tmpl and the caption inside d.title outlive the
  // window that uses them. Cancel and a failure to create the dialog both give something other
  // than IDOK.
  INT_PTR result = DialogBoxIndirectParamW(ofn->hInstance, &tmpl.header, ofn->hwndOwner, saveDialogProc,
                                           reinterpret_cast<LPARAM>(&d));
  return result == IDOK ? TRUE : FALSE;
}
