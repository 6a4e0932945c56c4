#include <cstdint>

#include "com/ole/win32/ole_embedding_win32.h"

namespace tessel {
namespace {

// ATL's layout for a property map of raw data entries: the version of the
// ATL that wrote it, then each entry as it lies in memory, here "_cx" and
// "_cy" (unsigned 32-bit HIMETRIC). A stream from a newer version is
// refused, as ATL refuses it; this is ATL 14's number.
constexpr std::uint32_t kPersistedVersion = 0x0E00;
struct PersistedExtent {
    std::uint32_t version;
    std::uint32_t cx;
    std::uint32_t cy;
};
static_assert(sizeof(PersistedExtent) == 12);

// IPersistStorage keeps the same bytes in this stream of the storage.
constexpr wchar_t kContentsStream[] = L"Contents";

}  // namespace

STDMETHODIMP Win32OleEmbedding::GetClassID(CLSID* clsid) {
    return GuardBoundary([&]() -> HRESULT {
        if (clsid == nullptr) return E_POINTER;
        *clsid = clsid_;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::IsDirty() { return requiresSave_ ? S_OK : S_FALSE; }

// The extent changes only when the whole record could be read.
STDMETHODIMP Win32OleEmbedding::Load(LPSTREAM stream) {
    return GuardBoundary([&]() -> HRESULT {
        if (stream == nullptr) return E_POINTER;
        PersistedExtent record{};
        ULONG read = 0;
        const HRESULT hr = stream->Read(&record, sizeof record, &read);
        if (FAILED(hr)) return hr;
        if (read != sizeof record || record.version > kPersistedVersion) return E_FAIL;
        extent_ = {static_cast<LONG>(record.cx), static_cast<LONG>(record.cy)};
        requiresSave_ = false;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::Save(LPSTREAM stream, BOOL clearDirty) {
    return GuardBoundary([&]() -> HRESULT {
        if (stream == nullptr) return E_POINTER;
        const PersistedExtent record{kPersistedVersion, static_cast<std::uint32_t>(extent_.cx),
                                     static_cast<std::uint32_t>(extent_.cy)};
        ULONG written = 0;
        const HRESULT hr = stream->Write(&record, sizeof record, &written);
        if (FAILED(hr)) return hr;
        if (written != sizeof record) return STG_E_MEDIUMFULL;
        if (clearDirty) requiresSave_ = false;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetSizeMax(ULARGE_INTEGER* size) {
    return GuardBoundary([&]() -> HRESULT {
        if (size == nullptr) return E_POINTER;
        size->QuadPart = sizeof(PersistedExtent);
        return S_OK;
    });
}

// As ATL: a new object has not been saved yet, so it asks to be.
STDMETHODIMP Win32OleEmbedding::InitNew() {
    return GuardBoundary([&]() -> HRESULT {
        requiresSave_ = true;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::InitNew(IStorage*) { return InitNew(); }

STDMETHODIMP Win32OleEmbedding::Load(IStorage* storage) {
    return GuardBoundary([&]() -> HRESULT {
        if (storage == nullptr) return E_INVALIDARG;
        ComPtr<IStream> stream;
        const HRESULT hr = storage->OpenStream(kContentsStream, nullptr, STGM_DIRECT | STGM_SHARE_EXCLUSIVE, 0,
                                               stream.Put());
        if (FAILED(hr)) return hr;
        return Load(stream.Get());
    });
}

STDMETHODIMP Win32OleEmbedding::Save(IStorage* storage, BOOL sameAsLoad) {
    return GuardBoundary([&]() -> HRESULT {
        if (storage == nullptr) return E_INVALIDARG;
        ComPtr<IStream> stream;
        const HRESULT hr = storage->CreateStream(kContentsStream, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE,
                                                 0, 0, stream.Put());
        if (FAILED(hr)) return hr;
        return Save(stream.Get(), sameAsLoad);
    });
}

STDMETHODIMP Win32OleEmbedding::SaveCompleted(IStorage*) { return S_OK; }
STDMETHODIMP Win32OleEmbedding::HandsOffStorage() { return S_OK; }

}  // namespace tessel
