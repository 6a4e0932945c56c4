/*
 * Implements the part of COM automation that the native build uses: BSTR strings, VARIANT copying
 * and conversion, and the per-thread error object. Ownership runs through all of it: a VARIANT
 * owns its string or reference unless VT_BYREF is set, and the copying functions finish the new
 * value before they clear the destination, so a failure leaves the destination as it was. Error
 * information is created with one reference, stored by SetErrorInfo with another, and moved out by
 * GetErrorInfo.
 */
#include "platform/native/com_native.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ICreateErrorInfo = {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// BSTR layout: a 32-bit byte count, then the characters, then a zero character.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Keeps the prefix, characters and terminator within 32 bits: with 2-byte characters the
    // longest accepted length is (4294967295 - 4 - 2) / 2 = 2147483644.
    if (length > (0xFFFFFFFFu - sizeof(std::uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    // For "abc" the block is 4 + 6 + 2 = 12 bytes, the stored count is 6, and the returned pointer
    // is block + 4. The count leaves out the terminator.
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    const auto byteCount = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &byteCount, sizeof byteCount);
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
    if (text != nullptr)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

// Measures up to the first zero character, so text with embedded zeros needs SysAllocStringLen
// with an explicit length.
BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<OLECHAR>::length(text)));
}

// Reads the count in front of the characters instead of searching for a zero, so embedded zeros
// are counted. Null has length 0, the same as an empty string.
UINT SysStringLen(BSTR text) {
    if (text == nullptr) return 0;
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof bytes, sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

// Steps back to the start of the malloc block. For this reason a BSTR must not go to
// CoTaskMemFree, which would pass free a pointer into the middle of the block.
void SysFreeString(BSTR text) {
    if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size); }
void CoTaskMemFree(void* memory) { std::free(memory); }

// No class is registered natively, so every lookup fails. The output is set to null first so that
// the caller does not read an uninitialised pointer.
HRESULT ProgIDFromCLSID(REFCLSID, LPOLESTR* progId) {
    if (progId != nullptr) *progId = nullptr;
    return REGDB_E_CLASSNOTREG;
}

// Overwrites without releasing anything, so it is for raw or already emptied storage; a VARIANT
// that owns content must go through VariantClear.
void VariantInit(VARIANT* value) {
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr) return E_INVALIDARG;
    // A VT_BYREF value only points at storage that belongs to someone else, so neither the string
    // nor the reference behind it is released.
    if ((value->vt & VT_BYREF) == 0) {
        switch (value->vt) {
            case VT_BSTR: SysFreeString(value->bstrVal); break;
            case VT_UNKNOWN:
                if (value->punkVal) value->punkVal->Release();
                break;
            case VT_DISPATCH:
                if (value->pdispVal) value->pdispVal->Release();
                break;
            default: break;
        }
    }
    // Leaves VT_EMPTY behind, so clearing the same VARIANT a second time releases nothing twice.
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    // Without this test, a self-copy would duplicate the content only to clear the original.
    if (destination == source) return S_OK;
    // Starts as a bitwise copy, which is already complete for numbers and VT_BYREF values. The
    // cases below replace the string or add the reference that the copy has to own.
    VARIANT copy = *source;
    if ((source->vt & VT_BYREF) == 0) {
        switch (source->vt) {
            case VT_BSTR:
                if (source->bstrVal != nullptr) {
                    // Copies by stored length, so embedded zeros survive. On failure the function
                    // returns before the destination has been touched.
                    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
                    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
                }
                break;
            case VT_UNKNOWN:
                if (copy.punkVal) copy.punkVal->AddRef();
                break;
            case VT_DISPATCH:
                if (copy.pdispVal) copy.pdispVal->AddRef();
                break;
            default: break;
        }
    }
    // Runs after the copy has its own string or reference, so releasing the old content cannot
    // take away what is being copied.
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}

namespace {

// Widens every supported type to long long so that one range check serves both signed and unsigned
// sources. VT_EMPTY reads as 0, and a true VT_BOOL as -1, the value of VARIANT_TRUE.
bool ReadInteger(const VARIANT& value, long long& out) {
    switch (value.vt) {
        case VT_EMPTY: out = 0; return true;
        case VT_I1: out = value.cVal; return true;
        case VT_UI1: out = value.bVal; return true;
        case VT_I2: out = value.iVal; return true;
        case VT_UI2: out = value.uiVal; return true;
        case VT_I4: out = value.lVal; return true;
        case VT_UI4: out = value.ulVal; return true;
        case VT_INT: out = value.intVal; return true;
        case VT_UINT: out = value.uintVal; return true;
        case VT_BOOL: out = value.boolVal; return true;
        case VT_ERROR: out = value.scode; return true;
        default: return false;
    }
}

// The bytes a VT_BYREF of the type points at; 0 for types without a value here.
std::size_t ReferencedSize(VARTYPE type) {
    switch (type) {
        case VT_I1:
        case VT_UI1: return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR: return 4;
        case VT_BSTR:
        case VT_UNKNOWN:
        case VT_DISPATCH: return sizeof(void*);
        default: return 0;
    }
}

}  // namespace

// Copies like VariantCopy but follows VT_BYREF first, so the destination receives a value of its
// own and no longer depends on the storage pointed at.
HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    if ((source->vt & VT_BYREF) == 0) return VariantCopy(destination, source);
    if (source->byref == nullptr) return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    if (source->vt == (VT_BYREF | VT_VARIANT)) {
        // One level of variant reference only, as on Windows.
        if (source->pvarVal->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
        // The inner VARIANT refers to a plain type here, since a nested variant reference was
        // refused above, so the recursion goes one level deep at most.
        if ((source->pvarVal->vt & VT_BYREF) != 0) return VariantCopyInd(destination, source->pvarVal);
        // A borrowed bitwise view: value is never cleared, because its string or reference still
        // belongs to the source.
        value = *source->pvarVal;
    } else {
        // Removing the flag leaves the type of the target: VT_BYREF | VT_I2 becomes VT_I2, and two
        // bytes are copied.
        const VARTYPE type = static_cast<VARTYPE>(source->vt & ~VT_BYREF);
        const std::size_t size = ReferencedSize(type);
        if (size == 0) return DISP_E_BADVARTYPE;
        value.vt = type;
        // Every member of the union starts at its beginning.
        std::memcpy(&value.lVal, source->byref, size);
    }
    // The copy goes through a local so that destination may be source.
    VARIANT copy;
    // VariantCopy clears its destination, so the local must be initialised before it is passed.
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr)) return hr;
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}

// Converts between integer-like types only; a string or object is accepted just when it already
// has the requested type. The source is read completely before the destination is cleared, so both
// may be the same VARIANT.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    // Resolves the reference into an owned temporary and converts that, so the code below meets
    // direct values only. The temporary is cleared whether or not the conversion succeeds.
    if ((source->vt & VT_BYREF) != 0) {
        VARIANT value;
        VariantInit(&value);
        if (FAILED(VariantCopyInd(&value, source))) return DISP_E_TYPEMISMATCH;
        const HRESULT hr = VariantChangeType(destination, &value, flags, type);
        VariantClear(&value);
        return hr;
    }
    const VARIANT* from = source;
    if (from->vt == type) return VariantCopy(destination, from);

    long long number = 0;
    if (!ReadInteger(*from, number)) return DISP_E_TYPEMISMATCH;
    VARIANT result;
    VariantInit(&result);
    result.vt = type;
    switch (type) {
        case VT_I4:
        case VT_INT:
            // Values that do not fit are refused, not truncated: a VT_UI4 of 3000000000 gives
            // DISP_E_OVERFLOW, and so does a VT_UI2 of 40000 converted to VT_I2, whose limit is
            // 32767.
            if (number < INT32_MIN || number > INT32_MAX) return DISP_E_OVERFLOW;
            // Serves VT_INT as well, because lVal and intVal share the same storage in the union.
            result.lVal = static_cast<LONG>(number);
            break;
        case VT_I2:
            if (number < INT16_MIN || number > INT16_MAX) return DISP_E_OVERFLOW;
            result.iVal = static_cast<SHORT>(number);
            break;
        // Any nonzero number becomes VARIANT_TRUE, so 5 converted to VT_BOOL and back to VT_I4
        // gives -1.
        case VT_BOOL: result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
        default: return DISP_E_TYPEMISMATCH;
    }
    VariantClear(destination);
    *destination = result;
    return S_OK;
}

namespace {

// The error object of the native build: a plain record of the five values.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    // The two bases have different addresses, so IUnknown is always answered with the IErrorInfo
    // one; COM callers compare IUnknown pointers to tell whether two interfaces belong to one
    // object.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IErrorInfo)) {
            *object = static_cast<IErrorInfo*>(this);
        } else if (IsEqualIID(riid, IID_ICreateErrorInfo)) {
            *object = static_cast<ICreateErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ++references_;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    STDMETHODIMP GetGUID(GUID* guid) override {
        if (guid == nullptr) return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    STDMETHODIMP GetSource(BSTR* text) override { return Copy(source_, text); }
    STDMETHODIMP GetDescription(BSTR* text) override { return Copy(description_, text); }
    STDMETHODIMP GetHelpFile(BSTR* text) override { return Copy(helpFile_, text); }
    STDMETHODIMP GetHelpContext(DWORD* context) override {
        if (context == nullptr) return E_INVALIDARG;
        *context = helpContext_;
        return S_OK;
    }

    STDMETHODIMP SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    STDMETHODIMP SetSource(LPOLESTR text) override { return Assign(source_, text); }
    STDMETHODIMP SetDescription(LPOLESTR text) override { return Assign(description_, text); }
    STDMETHODIMP SetHelpFile(LPOLESTR text) override { return Assign(helpFile_, text); }
    STDMETHODIMP SetHelpContext(DWORD context) override {
        helpContext_ = context;
        return S_OK;
    }

private:
    // Private, so that the object can only go through Release.
    ~ErrorObject() = default;

    // Hands the caller a new BSTR to free. An unset field gives an empty string, not null, which
    // leaves null to mean that the allocation failed.
    static HRESULT Copy(const std::u16string& from, BSTR* to) {
        if (to == nullptr) return E_INVALIDARG;
        *to = SysAllocStringLen(from.data(), static_cast<UINT>(from.size()));
        return *to != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // Null clears the field. The text is copied up to its first zero character, so the caller
    // keeps its own buffer.
    static HRESULT Assign(std::u16string& to, LPOLESTR from) {
        to = from != nullptr ? std::u16string(from) : std::u16string();
        return S_OK;
    }

    // Starts at 1: the creator holds the first reference.
    ULONG references_ = 1;
    GUID guid_ = IID_NULL;
    std::u16string source_;
    std::u16string description_;
    std::u16string helpFile_;
    DWORD helpContext_ = 0;
};

// The thread's current error object, released when the thread ends.
struct CurrentError {
    // Owns one reference, taken in SetErrorInfo.
    IErrorInfo* object = nullptr;
    ~CurrentError() {
        if (object != nullptr) object->Release();
    }
};
thread_local CurrentError currentError;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo) {
    if (errorInfo == nullptr) return E_INVALIDARG;
    auto* object = new (std::nothrow) ErrorObject();
    *errorInfo = object;
    return object != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* errorInfo) {
    // The new reference is taken before the old one is dropped, so setting the object that is
    // already current cannot destroy it in between.
    if (errorInfo != nullptr) errorInfo->AddRef();
    IErrorInfo* previous = currentError.object;
    currentError.object = errorInfo;
    if (previous != nullptr) previous->Release();
    return S_OK;
}

// Moves the stored reference to the caller, so there is no AddRef and the slot is emptied. A
// second call without a new SetErrorInfo gives null and S_FALSE.
HRESULT GetErrorInfo(ULONG, IErrorInfo** errorInfo) {
    if (errorInfo == nullptr) return E_INVALIDARG;
    *errorInfo = currentError.object;
    currentError.object = nullptr;
    return *errorInfo != nullptr ? S_OK : S_FALSE;
}
