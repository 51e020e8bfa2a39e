// The images of the resource script (PNG files of res/images, embedded by the build) and the
// registration of the whole table with the platform.
#include <iterator>

#include "res/resource.h"

extern const unsigned char kalvoraImage_bitmap101[];
extern const size_t kalvoraImageSize_bitmap101;
extern const unsigned char kalvoraImage_bitmap102[];
extern const size_t kalvoraImageSize_bitmap102;
extern const unsigned char kalvoraImage_icon1023[];
extern const size_t kalvoraImageSize_icon1023;
extern const unsigned char kalvoraImage_icon1023_16[];
extern const size_t kalvoraImageSize_icon1023_16;
extern const unsigned char kalvoraImage_icon1024[];
extern const size_t kalvoraImageSize_icon1024;

using device::ImageKind;

// The sizes are constants of another file, so this table is filled at start-up, before main.
extern const device::ImageResource kImageResources[] = {
    {kCommandBarBitmap, ImageKind::Bitmap, kalvoraImage_bitmap101, kalvoraImageSize_bitmap101},
    {kTitleBitmap, ImageKind::Bitmap, kalvoraImage_bitmap102, kalvoraImageSize_bitmap102},
    {kClassIcon, ImageKind::Icon, kalvoraImage_icon1023, kalvoraImageSize_icon1023},
    {kClassIcon, ImageKind::Icon, kalvoraImage_icon1023_16, kalvoraImageSize_icon1023_16},
    {kSmallIcon, ImageKind::Icon, kalvoraImage_icon1024, kalvoraImageSize_icon1024},
};
extern const int kImageResourceCount = static_cast<int>(std::size(kImageResources));

namespace {

const device::ResourceTable kResourceTable = {
    kDialogResources,      kDialogResourceCount,      kMenuResources,   kMenuResourceCount,
    kAcceleratorResources, kAcceleratorResourceCount, kStringResources, kStringResourceCount,
    kImageResources,       kImageResourceCount,
};

}  // namespace

void registerResourceScript() {
  device::registerResources(&kResourceTable);
}
