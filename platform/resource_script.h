// The shapes of the application's resources (dialogs, menus, accelerators, strings, images). The
// resource script in res/ fills them, and the application registers its table with the platform
// at the program's start (registerApplication, platform/device.h).
#pragma once

#include <cstddef>

#include "platform/api.h"

namespace device {

struct DialogItem {
  LPCWSTR className;  // u"BUTTON", u"STATIC", u"EDIT", u"LISTBOX", u"COMBOBOX", u"msctls_updown32", ...
  LPCWSTR text;
  int id;
  short x, y, cx, cy;  // dialog units
  DWORD style;         // WS_CHILD | WS_VISIBLE are added by the dialog manager
  DWORD exStyle = 0;
  WORD imageId = 0;  // bitmap shown by an SS_BITMAP static
};

// A dialog template. header comes first so that a pointer to it can be handed around as a
// DLGTEMPLATE, as the calls that take templates expect.
struct DialogTemplate {
  DLGTEMPLATE header;  // header.cdit counts items
  LPCWSTR caption;
  WORD pointSize;
  LPCWSTR faceName;
  const DialogItem* items;
};

struct MenuEntry {
  LPCWSTR text;                      // nullptr for a separator
  UINT id;                           // command; 0 for popups and separators
  const MenuEntry* popup = nullptr;  // items of a popup
  int popupCount = 0;
};

struct MenuResource {
  WORD id;
  const MenuEntry* items;  // the bar's popups
  int count;
};

struct AcceleratorResource {
  WORD id;
  const ACCEL* entries;
  int count;
};

struct StringResource {
  WORD id;
  LPCWSTR text;
};

struct DialogResource {
  WORD id;
  const DialogTemplate* dialog;
};

enum class ImageKind { Bitmap, Icon };

struct ImageResource {
  WORD id;
  ImageKind kind;
  const unsigned char* data;  // a PNG file
  size_t size;
};

struct ResourceTable {
  const DialogResource* dialogs;
  int dialogCount;
  const MenuResource* menus;
  int menuCount;
  const AcceleratorResource* accelerators;
  int acceleratorCount;
  const StringResource* strings;
  int stringCount;
  const ImageResource* images;
  int imageCount;
};

// Adds a table to the resources that FindResourceW, LoadStringW, LoadMenuW, ... search.
void registerResources(const ResourceTable* table);

}  // namespace device
