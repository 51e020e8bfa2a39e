// Lookups in the registered resource tables.
#pragma once

#include "platform/resource_script.h"

namespace device {

const DialogTemplate* findDialog(WORD id);
const MenuResource* findMenu(WORD id);
const ImageResource* findImage(WORD id, ImageKind kind);
HBITMAP loadBitmapById(WORD id);
// The registered table a handle of LoadAcceleratorsW stands for; nullptr for any other value.
const AcceleratorResource* acceleratorTable(HACCEL table);

}  // namespace device
