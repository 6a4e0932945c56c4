// The native stand-ins for the windows and images of the tree views: nothing
// to show, so the host is empty and the image list only counts.
#include "platform/host_window.h"
#include "platform/image_list.h"

namespace tessel {
namespace {

class HeadlessHostWindow final : public HostWindow {};

class HeadlessImageList final : public ImageList {
public:
    int AddBitmap(int resourceId, COLORREF transparent) override { return count_++; }
    int AddIcon(int resourceId) override { return count_++; }
    int Count() const override { return count_; }

private:
    int count_ = 0;
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::Create() { return std::make_unique<HeadlessHostWindow>(); }

std::unique_ptr<ImageList> ImageList::Create() { return std::make_unique<HeadlessImageList>(); }

}  // namespace tessel
