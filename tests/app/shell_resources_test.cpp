// The resource script as the platform finds it: dialogs with their items, styles and tab order,
// the menu, the string table and the pictures.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/menu.h"
#include "res/resource.h"
#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

// Looks the dialog up in the program's own resources, hence the null module. The platform hands
// out a parsed template whose items can be indexed. The pointer belongs to the resource, so
// callers don't free it.
const device::DialogTemplate* dialogTemplate(WORD id) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_DIALOG);
  return static_cast<const device::DialogTemplate*>(LockResource(LoadResource(nullptr, found)));
}

// Returns the first item with the id, or null. Items that share an id, such as -1 for plain labels
// and pictures, are better reached by index.
const device::DialogItem* itemOf(const device::DialogTemplate* d, int id) {
  for (int i = 0; i < d->header.cdit; ++i)
    if (d->items[i].id == id) return &d->items[i];
  return nullptr;
}

// The index matters because controls are created in template order, which sets both their stacking
// and the order of Tab. It is -1 if the id is absent.
int indexOf(const device::DialogTemplate* d, int id) {
  for (int i = 0; i < d->header.cdit; ++i)
    if (d->items[i].id == id) return i;
  return -1;
}

// The control ids in the order Tab visits them, starting from the first tab stop.
std::vector<int> tabOrder(HWND dialog) {
  std::vector<int> ids;
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // GetNextDlgTabItem wraps round at the end, so meeting the first control again ends the walk.
  // The limit of 20 stops a walk that never gets back to it.
  for (HWND c = first; c && ids.size() < 20;) {
    ids.push_back(GetDlgCtrlID(c));
    c = GetNextDlgTabItem(dialog, c, FALSE);
    if (c == first) break;
  }
  return ids;
}

using Resources = ShellTest;

TEST_F(Resources, TimerCountDialog) {
  const device::DialogTemplate* d = dialogTemplate(121);
  ASSERT_NE(d, nullptr);
  // The style is compared whole, so an added flag fails the test just as a missing one does.
  EXPECT_EQ(d->header.style, DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER));
  EXPECT_EQ(d->header.cx, 157);
  EXPECT_EQ(d->header.cy, 82);
  EXPECT_EQ(std::u16string(d->caption), u"kalvora");
  EXPECT_EQ(d->pointSize, 8);
  EXPECT_EQ(std::u16string(d->faceName), u"MS Sans Serif");
  ASSERT_EQ(d->header.cdit, 4);
  // The picture lies lowest; the count edit is the up-down control's buddy, just before it.
  const device::DialogItem& picture = d->items[0];
  EXPECT_EQ(picture.id, -1);
  EXPECT_EQ(picture.style & SS_TYPEMASK, DWORD(SS_BITMAP));
  EXPECT_EQ(picture.imageId, 102);
  // The picture's box of 211 x 89 units reaches beyond the dialog's 157 x 82.
  EXPECT_EQ((std::vector<short>{picture.x, picture.y, picture.cx, picture.cy}),
            (std::vector<short>{0, 0, 211, 89}));
  // UDS_AUTOBUDDY takes the window just before the up-down control as its buddy. A control slipped
  // in between would get the numbers in place of the edit.
  EXPECT_EQ(indexOf(d, 1211) + 1, indexOf(d, 7000));
  const device::DialogItem* spin = itemOf(d, 7000);
  EXPECT_EQ(std::u16string(spin->className), u"msctls_updown32");
  EXPECT_EQ(std::u16string(spin->text), u"Spin1");
  EXPECT_EQ(spin->style, DWORD(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS));
  // This is only the starting place, x 95 to 106, left of the edit at 107. UDS_ALIGNRIGHT moves
  // the control to its buddy's right edge when the dialog is made.
  EXPECT_EQ((std::vector<short>{spin->x, spin->y, spin->cx, spin->cy}), (std::vector<short>{95, 40, 11, 15}));
  const device::DialogItem* edit = itemOf(d, 1211);
  EXPECT_EQ(edit->style, DWORD(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
  EXPECT_EQ((std::vector<short>{edit->x, edit->y, edit->cx, edit->cy}),
            (std::vector<short>{107, 40, 29, 14}));
  const device::DialogItem* ok = itemOf(d, IDOK);
  EXPECT_EQ(std::u16string(ok->text), u"OK");
  // The button kind is a number in the low bits, not a flag, so it is masked and compared whole.
  // Testing the bit of BS_DEFPUSHBUTTON, 1, would also accept BS_AUTOCHECKBOX, 3.
  EXPECT_EQ(ok->style & BS_TYPEMASK, DWORD(BS_DEFPUSHBUTTON));
  EXPECT_EQ((std::vector<short>{ok->x, ok->y, ok->cx, ok->cy}), (std::vector<short>{104, 60, 50, 14}));
  // The count edit is the first tab stop, so it has the focus when the dialog opens.
  for (int i = 0; i < indexOf(d, 1211); ++i) EXPECT_EQ(d->items[i].style & WS_TABSTOP, 0u);
}

// What differs between the two page templates: the size in dialog units and the ids of the tab
// stops, in template order.
struct PageCase {
  WORD id;
  short cx, cy;
  std::vector<int> tabs;
};

class PageTemplate : public ShellTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTemplate, GroupBoxesFirstAndTabStopsInOrder) {
  const device::DialogTemplate* d = dialogTemplate(GetParam().id);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->header.style, DWORD(WS_CHILD | WS_VISIBLE | WS_CAPTION | DS_SETFONT | 0x8));
  EXPECT_EQ(d->header.cx, GetParam().cx);
  EXPECT_EQ(d->header.cy, GetParam().cy);
  EXPECT_EQ(std::u16string(d->caption), u"Racer");
  int groups = 0;
  // The class has to be compared too, since other classes use the same low bits for kinds of their
  // own: 7 is BS_GROUPBOX for a button but SS_BLACKFRAME for a static control.
  for (int i = 0; i < d->header.cdit; ++i)
    if ((d->items[i].style & BS_TYPEMASK) == BS_GROUPBOX &&
        std::u16string(d->items[i].className) == u"BUTTON") {
      // The two numbers agree only while each earlier item was a group box as well. Four boxes at
      // 0 to 3 pass; a box at index 5 after three others would compare 5 with 3 and fail.
      EXPECT_EQ(i, groups) << "group boxes come first";
      ++groups;
    }
  EXPECT_EQ(groups, 4);
  // Gathered in template order, which is the order in which Tab visits the controls.
  std::vector<int> tabs;
  for (int i = 0; i < d->header.cdit; ++i)
    if (d->items[i].style & WS_TABSTOP) tabs.push_back(d->items[i].id);
  EXPECT_EQ(tabs, GetParam().tabs);
  // Both pages must hold all of these ids, whatever their layout. Control 4001, for one, is on
  // page 220 too, though it is no tab stop there.
  for (int id : {1004, 1002, 3000, 1033, 1077, 101, 102, 103, 5003, 5002, 2500, 2000, 2001, 2002, 2003, 4001})
    EXPECT_NE(itemOf(d, id), nullptr) << id;
  EXPECT_EQ(std::u16string(itemOf(d, 3000)->text), u"0:00:00.00");
  EXPECT_EQ(std::u16string(itemOf(d, 2500)->text), u"000");
  EXPECT_EQ(std::u16string(itemOf(d, 1077)->text), u"Units");
  // The combo box kinds are numbers as well, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so both low
  // bits are compared together.
  EXPECT_EQ(itemOf(d, 4001)->style & 0x3, DWORD(CBS_DROPDOWNLIST));
  EXPECT_EQ(itemOf(d, 5003)->style, DWORD(WS_BORDER | LBS_NOSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTemplate,
                         ::testing::Values(PageCase{120, 302, 109, {1004, 1002, 101, 102, 103, 4001}},
                                           PageCase{220, 157, 154, {1004, 1002, 101, 102, 103}}));

// The pages' controls where the templates put them, as the dialog manager lays them out.
struct PlaceCase {
  WORD dialog;
  int id;
  // So right and bottom hold sizes, not edges: {12, 27, 50, 14} covers x 12 to 62 and y 27 to 41.
  RECT units;  // left, top, width, height in dialog units
};

class PagePlacement : public ShellTest, public ::testing::WithParamInterface<PlaceCase> {};

// Compares the numbers in the template itself. No dialog is made, so the font and the conversion
// to pixels play no part.
TEST_P(PagePlacement, ControlsSitWhereTheTemplateSays) {
  const device::DialogTemplate* d = dialogTemplate(GetParam().dialog);
  const device::DialogItem* item = itemOf(d, GetParam().id);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->x, GetParam().units.left);
  EXPECT_EQ(item->y, GetParam().units.top);
  EXPECT_EQ(item->cx, GetParam().units.right);
  EXPECT_EQ(item->cy, GetParam().units.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PagePlacement,
    ::testing::Values(PlaceCase{120, 1004, {12, 27, 50, 14}}, PlaceCase{120, 1002, {69, 27, 50, 14}},
                      PlaceCase{120, 3000, {143, 3, 157, 35}}, PlaceCase{120, 1033, {52, 10, 35, 12}},
                      PlaceCase{120, 1077, {90, 11, 41, 13}}, PlaceCase{120, 101, {47, 52, 86, 14}},
                      PlaceCase{120, 103, {47, 86, 86, 14}}, PlaceCase{120, 5003, {171, 49, 36, 24}},
                      PlaceCase{120, 5002, {207, 49, 36, 24}}, PlaceCase{120, 2500, {273, 50, 18, 8}},
                      PlaceCase{120, 2003, {253, 92, 36, 11}}, PlaceCase{120, 4001, {244, 59, 55, 52}},
                      PlaceCase{220, 1004, {8, 12, 42, 14}}, PlaceCase{220, 1002, {8, 28, 42, 13}},
                      PlaceCase{220, 3000, {59, 19, 86, 19}}, PlaceCase{220, 1033, {61, 0, 35, 12}},
                      PlaceCase{220, 102, {53, 59, 86, 12}}, PlaceCase{220, 5003, {26, 96, 36, 24}},
                      PlaceCase{220, 2500, {124, 98, 27, 8}}, PlaceCase{220, 2002, {110, 124, 36, 11}},
                      PlaceCase{220, 4001, {99, 107, 53, 52}}));

// Makes a real page and walks it with the dialog manager, where PageTemplate only reads the flags
// of the items. Both have to give the same order for page 120.
TEST_F(Resources, PageTabOrderInAMadeDialog) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"shell test host";
  RegisterClassW(&wc);
  // The page template has WS_CHILD and so needs a parent; a bare popup takes the place of the
  // sheet.
  HWND host = CreateWindowExW(0, u"shell test host", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, nullptr,
                              nullptr, nullptr, nullptr);
  // The page gets no dialog procedure, because the walk depends only on the controls and their
  // styles.
  HWND page = CreateDialogIndirectParamW(nullptr, &dialogTemplate(120)->header, host, nullptr, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(tabOrder(page), (std::vector<int>{1004, 1002, 101, 102, 103, 4001}));
}

TEST_F(Resources, TrackInfoAndLapDataDialogs) {
  const device::DialogTemplate* track = dialogTemplate(123);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(std::u16string(track->caption), u"Track Info");
  EXPECT_EQ(track->header.cx, 157);
  EXPECT_EQ(track->header.cy, 122);
  std::vector<int> tabs;
  for (int i = 0; i < track->header.cdit; ++i)
    if (track->items[i].style & WS_TABSTOP) tabs.push_back(track->items[i].id);
  // The closing 1 is IDOK, so OK is the last stop.
  EXPECT_EQ(tabs, (std::vector<int>{1000, 1003, 1007, 1001, 1002, 1005, 1006, 1008, 3, 4, 1}));
  // Box 1000 takes typed text and keeps its list sorted, while 1007 below allows only a choice
  // from its list.
  EXPECT_EQ(itemOf(track, 1000)->style & (CBS_SORT | 0x3), DWORD(CBS_SORT | CBS_DROPDOWN));
  EXPECT_EQ(itemOf(track, 1007)->style & 0x3, DWORD(CBS_DROPDOWNLIST));
  EXPECT_EQ(itemOf(track, IDOK)->style & BS_TYPEMASK, DWORD(BS_DEFPUSHBUTTON));

  const device::DialogTemplate* laps = dialogTemplate(124);
  ASSERT_NE(laps, nullptr);
  EXPECT_EQ(laps->header.style, 0x90c808c8u);
  EXPECT_EQ(std::u16string(laps->caption), u"Lap Data");
  ASSERT_NE(itemOf(laps, 1000), nullptr);
  EXPECT_EQ(std::u16string(itemOf(laps, 1000)->className), u"SysListView32");
  EXPECT_EQ(std::u16string(itemOf(laps, 1001)->text), u"Save Data...");
}

// Checks the shape of the menu by position, then each command by id. The zero state asked for at
// the end also proves that the command exists, as GetMenuState gives 0xFFFFFFFF for an id it can't
// find.
TEST_F(Resources, MenuCommands) {
  HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(101));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 3);
  // File: its own six items, then past a separator Results and Save Report.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 9);
  // Positions count the separators too. File's nine entries have separators at 1, 4 and 6, which
  // leaves six commands; Edit's six entries leave five, and the last popup has one. Together they
  // are the twelve ids checked at the end.
  EXPECT_EQ(GetMenuState(GetSubMenu(menu, 0), 6, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  // Edit: Track Info, Hot Keys and Sound, then past a separator Take Back Last Lap and Undo.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 1)), 6);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 2)), 1);
  EXPECT_EQ(GetMenuState(GetSubMenu(menu, 0), 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(GetSubMenu(menu, 0), 4, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(GetSubMenu(menu, 1), 3, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  // The 0 at index 3 is the id of the separator.
  const UINT editOrder[] = {110, 112, 113, 0, 115, 116};
  for (int i = 0; i < 6; ++i) {
    auto* item = &device::menuFromHandle(GetSubMenu(menu, 1))->items[static_cast<size_t>(i)];
    EXPECT_EQ(item->id, editOrder[i]) << i;
  }
  // Every command is there, neither grayed nor checked.
  for (UINT id : {108u, 109u, 114u, 111u, 110u, 112u, 113u, 115u, 116u, 117u, 118u, 301u})
    EXPECT_EQ(GetMenuState(menu, id, MF_BYCOMMAND), 0u) << id;
  // Destroying the menu takes its popups with it, so the handles from GetSubMenu end here too.
  DestroyMenu(menu);
}

TEST_F(Resources, StringTable) {
  const std::vector<std::pair<UINT, std::u16string>> strings = {
      {101, u"min/100 yrd"}, {102, u"min/100 m"}, {103, u"mile/hour"}, {104, u"kil/hour"},
      {105, u"min/mile"},    {106, u"min/kil"},   {111, u"meters"},    {112, u"yards"},
      {113, u"kilometers"},  {114, u"miles"}};
  for (const auto& [id, text] : strings) {
    WCHAR buffer[255];
    // LoadStringW returns the length without the ending null, 8 for min/mile. The longest text has
    // 11 units, so the buffer of 255 never cuts one short.
    EXPECT_EQ(LoadStringW(nullptr, id, buffer, 255), static_cast<int>(text.size())) << id;
    EXPECT_EQ(std::u16string(buffer), text);
  }
}

// The pictures' sizes and, for the bitmaps, 16 colours (4-bit palette PNG files). Icon 1023 has
// two images, 32 x 32 and 16 x 16; loaded, it is the 32 x 32 one.
TEST_F(Resources, Pictures) {
  struct Picture {
    WORD id;
    device::ImageKind kind;
    int width, height;
    // False means that the colours are not checked, not that the picture has some other depth.
    bool sixteenColours;
  };
  // PNG stores its numbers with the highest byte first: the bytes 0, 0, 1, 60 give 256 + 60 = 316.
  auto be32 = [](const unsigned char* d, int at) {
    return (d[at] << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
  };
  const std::vector<Picture> pictures = {Picture{101, device::ImageKind::Bitmap, 48, 17, true},
                                         Picture{102, device::ImageKind::Bitmap, 316, 145, true},
                                         Picture{1023, device::ImageKind::Icon, 32, 32, false},
                                         Picture{1023, device::ImageKind::Icon, 16, 16, false},
                                         Picture{1024, device::ImageKind::Icon, 16, 16, false}};
  for (const Picture& p : pictures) {
    const device::ImageResource* found = nullptr;
    // The id and kind alone don't settle it, since icon 1023 is there in two sizes, so the width
    // decides. The size is tested before the width is read, which keeps the reads at offsets 16 to
    // 25 inside the data.
    for (int i = 0; i < kImageResourceCount; ++i)
      if (kImageResources[i].id == p.id && kImageResources[i].kind == p.kind &&
          kImageResources[i].size > 26 && be32(kImageResources[i].data, 16) == p.width)
        found = &kImageResources[i];
    ASSERT_NE(found, nullptr) << p.id << " " << p.width;
    // In a PNG file the signature and the head of the first chunk take 16 bytes. The width follows
    // at 16, the height at 20, the bit depth at 24 and the colour type at 25.
    const unsigned char* d = found->data;
    EXPECT_EQ(be32(d, 20), p.height) << p.id;
    if (p.sixteenColours) {
      EXPECT_EQ(d[24], 4) << p.id;  // bit depth
      EXPECT_EQ(d[25], 3) << p.id;  // palette colour type
    }
  }
  // Each listed picture matched a different entry, by id, kind or width, so equal counts mean that
  // the table holds no others.
  EXPECT_EQ(kImageResourceCount, static_cast<int>(pictures.size()));
  // Two images share this id, and a lookup by id alone has to settle on the larger one.
  HRSRC classIcon = FindResourceW(nullptr, MAKEINTRESOURCEW(1023), RT_ICON);
  ASSERT_NE(classIcon, nullptr);
  EXPECT_EQ(be32(static_cast<const device::ImageResource*>(LoadResource(nullptr, classIcon))->data, 16), 32);
  // From here on the loading calls are used instead of the table, so each resource must also be
  // found under its type.
  EXPECT_NE(LoadBitmapW(nullptr, MAKEINTRESOURCEW(101)), nullptr);
  EXPECT_NE(LoadIconW(nullptr, MAKEINTRESOURCEW(1024)), nullptr);
  EXPECT_NE(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(100)), nullptr);
}

}  // namespace
}  // namespace shell_testing
