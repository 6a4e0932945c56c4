/*
 * Answers a container's questions about how the control looks and how large it is, and hands out
 * data and change connections. Painting is left to the control's window, so Draw only checks its
 * arguments and GetData supplies an empty metafile of the right size. The sizes come from extent_,
 * which persistence also loads and saves, and from naturalExtent_. View advice is a single sink
 * held in fields, while data advice goes through an OLE holder made on first use.
 */
#include <memory>
#include <type_traits>

#include "platform/windows/win32/handles_win32.h"
#include "com/ole/win32/ole_embedding_win32.h"

namespace tessel {
namespace {

// A Windows metafile is not freed by DeleteObject but by its own call, hence a deleter of its own.
struct MetafileDeleter {
    void operator()(HMETAFILE metafile) const noexcept { DeleteMetaFile(metafile); }
};
using UniqueMetafile = std::unique_ptr<std::remove_pointer_t<HMETAFILE>, MetafileDeleter>;

// The picture of the control as a container keeps it: the control draws
// nothing of its own (its trees are windows), so the metafile is empty at
// the size of the extent.
HRESULT EmptyPicture(const SIZEL& extent, STGMEDIUM& medium) {
    // A null name records in memory instead of in a file.
    HDC recorder = CreateMetaFileW(nullptr);
    if (recorder == nullptr) return E_OUTOFMEMORY;
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    // With the origin at 0, 0 this makes the logical space as large as the extent, so a player can
    // scale the picture to any rectangle.
    SetWindowExtEx(recorder, extent.cx, extent.cy, nullptr);
    // Closing ends the recording and frees the recorder, whether or not a metafile comes of it, so
    // only the metafile needs an owner from here on.
    UniqueMetafile metafile(CloseMetaFile(recorder));
    if (!metafile) return E_OUTOFMEMORY;
    // TYMED_MFPICT passes a global memory handle holding a METAFILEPICT, not the metafile itself,
    // so two handles have to be owned until the medium is filled.
    UniqueGlobal block(GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE, sizeof(METAFILEPICT)));
    if (!block) return E_OUTOFMEMORY;
    auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block.get()));
    if (picture == nullptr) return E_OUTOFMEMORY;
    // In this mode xExt and yExt give the suggested size in HIMETRIC, the unit extent_ is already
    // in: 2540 by 1270 means one inch by half an inch.
    picture->mm = MM_ANISOTROPIC;
    picture->xExt = extent.cx;
    picture->yExt = extent.cy;
    // Given up only here, after the last step that can fail; earlier returns still free the
    // metafile through its owner.
    picture->hMF = metafile.release();
    GlobalUnlock(block.get());
    medium.tymed = TYMED_MFPICT;
    medium.hMetaFilePict = block.release();
    // With no release object named, the receiver owns the medium, and ReleaseStgMedium frees both
    // the block and the metafile in it.
    medium.pUnkForRelease = nullptr;
    return S_OK;
}

}  // namespace

// The control draws nothing itself: its window and the trees in it paint
// on their own.
STDMETHODIMP Win32OleEmbedding::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECTL bounds, LPCRECTL,
                                     BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    return GuardBoundary([&]() -> HRESULT {
        // Only a windowless control is drawn into its site's rectangle unasked.
        if (bounds == nullptr) return E_INVALIDARG;
        if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_OPAQUE && aspect != DVASPECT_TRANSPARENT)
            return DV_E_DVASPECT;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) {
    return E_NOTIMPL;
}
STDMETHODIMP Win32OleEmbedding::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::Unfreeze(DWORD) { return E_NOTIMPL; }

STDMETHODIMP Win32OleEmbedding::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    return GuardBoundary([&]() -> HRESULT {
        // There is one view sink at a time: a new one replaces the last, and null leaves none.
        viewSink_ = ComPtr<IAdviseSink>(sink);
        viewAspects_ = aspects;
        viewFlags_ = flags;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    return GuardBoundary([&]() -> HRESULT {
        // Each output is optional, so a caller may ask for just one of the three.
        if (aspects != nullptr) *aspects = viewAspects_;
        if (flags != nullptr) *flags = viewFlags_;
        // The copy takes a reference and Detach passes it to the caller, who must release it;
        // viewSink_ keeps its own.
        if (sink != nullptr) *sink = ComPtr<IAdviseSink>(viewSink_).Detach();
        return S_OK;
    });
}

// The answer is the same for every aspect, index and device, since only one extent is kept.
STDMETHODIMP Win32OleEmbedding::GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    return GuardBoundary([&]() -> HRESULT {
        if (size == nullptr) return E_POINTER;
        *size = extent_;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetRect(DWORD, LPRECTL) { return E_NOTIMPL; }

// The window's background and the trees cover the whole rectangle.
STDMETHODIMP Win32OleEmbedding::GetViewStatus(DWORD* status) {
    return GuardBoundary([&]() -> HRESULT {
        if (status == nullptr) return E_POINTER;
        *status = VIEWSTATUS_SOLIDBKGND | VIEWSTATUS_OPAQUE;
        return S_OK;
    });
}

// PtInRect counts the left and top edges as inside but not the right and bottom: for bounds (0, 0,
// 100, 50), the point (0, 0) is a hit and (100, 10) is outside.
STDMETHODIMP Win32OleEmbedding::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG, DWORD* hitResult) {
    return GuardBoundary([&]() -> HRESULT {
        if (aspect != DVASPECT_CONTENT) return E_FAIL;
        if (bounds == nullptr || hitResult == nullptr) return E_POINTER;
        *hitResult = PtInRect(bounds, location) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG, DWORD* hitResult) {
    return GuardBoundary([&]() -> HRESULT {
        if (aspect != DVASPECT_CONTENT) return E_FAIL;
        if (bounds == nullptr || location == nullptr || hitResult == nullptr) return E_POINTER;
        RECT both{};
        *hitResult = UnionRect(&both, bounds, location) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetNaturalExtent(DWORD aspect, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO* extentInfo,
                                                 LPSIZEL size) {
    return GuardBoundary([&]() -> HRESULT {
        if (extentInfo == nullptr || size == nullptr) return E_POINTER;
        // Only the content mode is answered, so a container proposing a size of its own under
        // DVEXTENT_INTEGRAL gets E_FAIL. Loading a saved extent does not change naturalExtent_.
        if (aspect != DVASPECT_CONTENT || extentInfo->dwExtentMode != DVEXTENT_CONTENT) return E_FAIL;
        *size = naturalExtent_;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetData(FORMATETC* format, STGMEDIUM* medium) {
    return GuardBoundary([&]() -> HRESULT {
        if (format == nullptr || medium == nullptr) return E_POINTER;
        *medium = STGMEDIUM{};
        // tymed is a set of bits, so a caller that also accepts other media still passes:
        // TYMED_HGLOBAL | TYMED_MFPICT is served, TYMED_HGLOBAL alone is refused. The medium was
        // cleared before this, so a refusal leaves it empty.
        if ((format->tymed & TYMED_MFPICT) == 0) return DATA_E_FORMATETC;
        return EmptyPicture(extent_, *medium);
    });
}

STDMETHODIMP Win32OleEmbedding::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::QueryGetData(FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::EnumFormatEtc(DWORD, IEnumFORMATETC**) { return E_NOTIMPL; }

STDMETHODIMP Win32OleEmbedding::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) {
    return GuardBoundary([&]() -> HRESULT {
        // The holder is made for the first connection and kept for later ones, as it numbers the
        // connections and holds their sinks.
        if (!dataAdvise_) {
            const HRESULT hr = CreateDataAdviseHolder(dataAdvise_.Put());
            if (FAILED(hr)) return hr;
        }
        // The holder is given this object as the data source, so that it can fetch data for a sink
        // that wants it along with the notice.
        return dataAdvise_->Advise(static_cast<IDataObject*>(this), format, flags, sink, connection);
    });
}

STDMETHODIMP Win32OleEmbedding::DUnadvise(DWORD connection) {
    return GuardBoundary([&]() -> HRESULT {
        // Without a holder no connection was ever made here, so any number is unknown.
        return dataAdvise_ ? dataAdvise_->Unadvise(connection) : OLE_E_NOCONNECTION;
    });
}

STDMETHODIMP Win32OleEmbedding::EnumDAdvise(IEnumSTATDATA** advises) {
    return GuardBoundary([&]() -> HRESULT {
        if (advises == nullptr) return E_POINTER;
        *advises = nullptr;
        // Before the first DAdvise there is nothing to list, and the caller gets E_FAIL with a
        // null enumerator.
        return dataAdvise_ ? dataAdvise_->EnumAdvise(advises) : E_FAIL;
    });
}

}  // namespace tessel
