#include "platform/windows/image_list.h"
#include "platform/windows/win32/handles_win32.h"
#include "platform/windows/win32/tree_view_win32.h"

namespace tessel {
namespace {

constexpr int kImageSize = 16;

class Win32ImageList final : public ImageList {
public:
    explicit Win32ImageList(UniqueImageList list) : list_(std::move(list)) {}

    int AddBitmap(int resourceId, COLORREF transparent) override {
        UniqueBitmap bitmap(static_cast<HBITMAP>(
            LoadImageW(CodeModule(), MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
        if (!bitmap) return -1;
        // The list copies the pixels: the bitmap goes when this returns.
        return ImageList_AddMasked(list_.get(), bitmap.get(), transparent);
    }

    int AddIcon(int resourceId) override {
        UniqueIcon icon(static_cast<HICON>(LoadImageW(CodeModule(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                                      kImageSize, kImageSize, LR_DEFAULTCOLOR)));
        if (!icon) return -1;
        return ImageList_AddIcon(list_.get(), icon.get());
    }

    int Count() const override { return ImageList_GetImageCount(list_.get()); }

    HIMAGELIST Handle() const { return list_.get(); }

private:
    UniqueImageList list_;
};

}  // namespace

std::unique_ptr<ImageList> ImageList::Create() {
    UniqueImageList list(ImageList_Create(kImageSize, kImageSize, ILC_COLOR32 | ILC_MASK, 0, 0));
    if (!list) return nullptr;
    return std::make_unique<Win32ImageList>(std::move(list));
}

HIMAGELIST ImageListHandle(const ImageList& images) {
    const auto* list = dynamic_cast<const Win32ImageList*>(&images);
    return list == nullptr ? nullptr : list->Handle();
}

}  // namespace tessel
