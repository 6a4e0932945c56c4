// The 16 by 16 image list of the tree views, filled from the module's bitmap
// and icon resources (ILC_COLOR32 | ILC_MASK). Natively it only counts.
#pragma once

#include <memory>

#include "platform/automation/com.h"

namespace tessel {

class ImageList {
public:
    virtual ~ImageList() = default;
    // An empty list; null when none can be created.
    static std::unique_ptr<ImageList> Create();

    // Appends a one-image bitmap resource with its transparency colour and
    // answers the index it got, or -1.
    virtual int AddBitmap(int resourceId, COLORREF transparent) = 0;
    // Appends a 16 by 16 icon resource and answers its index, or -1.
    virtual int AddIcon(int resourceId) = 0;
    virtual int Count() const = 0;
};

}  // namespace tessel
