// Natively there is no OLE to activate anything through.
#include "com/ole/ole_container.h"

namespace tessel {

bool OleContainer::Available() { return false; }

HRESULT OleContainer::Create(std::string_view, int, int, std::unique_ptr<OleContainer>& out) {
    out.reset();
    return E_NOTIMPL;
}

HRESULT OleContainer::Create(IUnknown&, int, int, std::unique_ptr<OleContainer>& out) {
    out.reset();
    return E_NOTIMPL;
}

}  // namespace tessel
