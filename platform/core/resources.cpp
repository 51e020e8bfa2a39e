// The application's resources: found by number in the tables the resource script registers.
#include "platform/core/resources.h"

#include <algorithm>
#include <deque>
#include <unordered_set>
#include <vector>

#include "platform/core/paint.h"
#include "platform/display/display.h"

namespace device {
namespace {

// Tables stay in the order of their registration and the lookups walk them front to back, so for
// dialogs, menus, strings and accelerators the table registered first wins when two carry the same
// number.
std::vector<const ResourceTable*>& tables() {
  static std::vector<const ResourceTable*> all;
  return all;
}

// What FindResourceW hands out: the kind and the data it found.
struct FoundResource {
  LPCWSTR type;
  const void* data;
};
// A deque, because the addresses of its elements are handed out as HRSRC values: push_back leaves
// existing elements where they are, while a growing vector would move them. Entries are not
// removed, so a handle stays good.
std::deque<FoundResource>& found() {
  static std::deque<FoundResource> all;
  return all;
}

struct ImageObject {
  const ImageResource* resource;
  DisplayImage* resolved = nullptr;
  // The displayGeneration() value at which resolved was loaded; once the two differ, resolveImage
  // loads the image again.
  int generation = -1;
};
// One image object per resource, kept for the whole run.
std::unordered_set<ImageObject*>& images() {
  // Allocated and deliberately not deleted, so the set is not torn down at exit and handles can
  // still be looked up then.
  static auto* all = new std::unordered_set<ImageObject*>;
  return *all;
}

// Accepts a number packed into the pointer, as MAKEINTRESOURCE makes it. Null and real string
// names are refused, and *id is then left untouched.
bool idOf(LPCWSTR name, WORD* id) {
  if (!name || !IS_INTRESOURCE(name)) return false;
  *id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
  return true;
}

// The handle is the address of the ImageObject. Asking again for the same resource gives the same
// handle, and nothing is decoded here: the display sees the data only in resolveImage.
HANDLE loadImage(WORD id, ImageKind kind) {
  const ImageResource* r = findImage(id, kind);
  if (!r) return nullptr;
  for (ImageObject* o : images())
    if (o->resource == r) return o;
  auto* o = new ImageObject{r};
  images().insert(o);
  return o;
}

}  // namespace

// Null and repeated tables are ignored. Only the pointer is kept, and results and handles point
// into the table, so it must outlive all use of them.
void registerResources(const ResourceTable* table) {
  if (table && std::find(tables().begin(), tables().end(), table) == tables().end())
    tables().push_back(table);
}

const DialogTemplate* findDialog(WORD id) {
  for (const ResourceTable* t : tables())
    for (int i = 0; i < t->dialogCount; ++i)
      if (t->dialogs[i].id == id) return t->dialogs[i].dialog;
  return nullptr;
}

const MenuResource* findMenu(WORD id) {
  for (const ResourceTable* t : tables())
    for (int i = 0; i < t->menuCount; ++i)
      if (t->menus[i].id == id) return &t->menus[i];
  return nullptr;
}

namespace {
// An icon can have several images of different sizes under one number; the one of the standard
// icon size is the icon, as LoadIconW loads it, and a smaller one is there for small views.
constexpr int kIconSize = 32;

// The 24 bytes are the PNG signature (8), the first chunk's length and type (8), and the width and
// height (4 each). Shorter data gives 0, which cannot match kIconSize. Width bytes 0, 0, 0, 32
// give 32.
int pngWidth(const ImageResource& image) {
  if (image.size < 24) return 0;
  const unsigned char* d = image.data + 16;  // the IHDR chunk's width, big-endian
  return (d[0] << 24) | (d[1] << 16) | (d[2] << 8) | d[3];
}
}  // namespace

// A bitmap is the first match. An icon search goes on through all tables until an image 32 pixels
// wide turns up, and falls back to the first match: widths 16 and 32 give the 32, widths 16 and 48
// give the 16.
const ImageResource* findImage(WORD id, ImageKind kind) {
  const ImageResource* first = nullptr;
  for (const ResourceTable* t : tables())
    for (int i = 0; i < t->imageCount; ++i) {
      const ImageResource& image = t->images[i];
      if (image.id != id || image.kind != kind) continue;
      if (kind != ImageKind::Icon || pngWidth(image) == kIconSize) return &image;
      if (!first) first = &image;
    }
  return first;
}

HBITMAP loadBitmapById(WORD id) {
  return reinterpret_cast<HBITMAP>(loadImage(id, ImageKind::Bitmap));
}

// The handle is looked up in the set before it is dereferenced, so a foreign value gives nullptr.
// A failed load is remembered like a good one and is not tried again until the display's
// generation changes.
DisplayImage* resolveImage(HANDLE handle) {
  auto* o = reinterpret_cast<ImageObject*>(handle);
  if (!o || !images().count(o)) return nullptr;
  if (o->generation != displayGeneration()) {
    o->resolved = display().loadImage(o->resource->data, o->resource->size);
    o->generation = displayGeneration();
  }
  return o->resolved;
}

}  // namespace device

using namespace device;

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
  WORD id = 0, kind = 0;
  if (!idOf(name, &id) || !idOf(type, &kind)) return nullptr;
  const void* data = nullptr;
  if (type == RT_DIALOG)
    data = findDialog(id);
  else if (type == RT_MENU)
    data = findMenu(id);
  else if (type == RT_BITMAP)
    data = findImage(id, ImageKind::Bitmap);
  else if (type == RT_ICON)
    data = findImage(id, ImageKind::Icon);
  if (!data) return nullptr;
  // The data's address identifies the resource, so finding it again returns the earlier handle and
  // the list grows only by distinct resources.
  for (FoundResource& f : found())
    if (f.data == data) return reinterpret_cast<HRSRC>(&f);
  found().push_back(FoundResource{type, data});
  return reinterpret_cast<HRSRC>(&found().back());
}

// Compares addresses instead of dereferencing the handle, so a value that FindResourceW did not
// hand out gives nullptr. The result points straight at the registered data.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  for (FoundResource& f : found())
    if (reinterpret_cast<HRSRC>(&f) == resource) return const_cast<void*>(f.data);
  return nullptr;
}

LPVOID LockResource(HGLOBAL data) {
  return data;
}

// Returns the count of UTF-16 units copied, without the terminator. A five-unit text with
// bufferMax 4 is cut to three units plus the zero and returns 3. An unknown id and an empty text
// both return 0 with an empty buffer.
int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  buffer[0] = 0;
  for (const ResourceTable* t : tables())
    for (int i = 0; i < t->stringCount; ++i)
      if (t->strings[i].id == id) {
        std::u16string_view text(t->strings[i].text ? t->strings[i].text : u"");
        int n = std::min(static_cast<int>(text.size()), bufferMax - 1);
        std::copy(text.begin(), text.begin() + n, buffer);
        buffer[n] = 0;
        return n;
      }
  return 0;
}

// The handle is the address of the table's own entry. Nothing is allocated, and acceleratorTable
// gets back to the entry by comparing addresses.
HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR name) {
  WORD id = 0;
  if (!idOf(name, &id)) return nullptr;
  for (const ResourceTable* t : tables())
    for (int i = 0; i < t->acceleratorCount; ++i)
      if (t->accelerators[i].id == id)
        return reinterpret_cast<HACCEL>(const_cast<AcceleratorResource*>(&t->accelerators[i]));
  return nullptr;
}

namespace device {
const AcceleratorResource* acceleratorTable(HACCEL table) {
  for (const ResourceTable* t : tables())
    for (int i = 0; i < t->acceleratorCount; ++i)
      if (reinterpret_cast<HACCEL>(const_cast<AcceleratorResource*>(&t->accelerators[i])) == table)
        return &t->accelerators[i];
  return nullptr;
}
}  // namespace device

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  WORD id = 0;
  if (!idOf(name, &id)) return nullptr;
  return reinterpret_cast<HICON>(loadImage(id, ImageKind::Icon));
}

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name) {
  WORD id = 0;
  if (!idOf(name, &id)) return nullptr;
  return loadBitmapById(id);
}
