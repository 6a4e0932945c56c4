#include "result/report_error.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "module/guids.h"
#include "platform/com_ptr.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace tessel {
namespace {

constexpr std::size_t kTemplateLimit = 511;
constexpr std::size_t kMessageLimit = 4095;

std::string FormatTemplate(const std::string& format, va_list args) {
    char buffer[kMessageLimit + 1];
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
    return std::string(Utf8Prefix(buffer, kMessageLimit));
}

HRESULT SetThreadError(const std::string& message) {
    std::u16string description;
    try {
        description = Utf16FromUtf8(message);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    ComPtr<ICreateErrorInfo> creator;
    if (FAILED(CreateErrorInfo(creator.Put()))) return E_OUTOFMEMORY;
    creator->SetGUID(IID_ITesselWnd);
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(CLSID_TesselWnd, &progId)) && progId != nullptr) {
        creator->SetSource(progId);
        CoTaskMemFree(progId);
    }
    creator->SetDescription(reinterpret_cast<LPOLESTR>(description.data()));
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(creator.As(IID_IErrorInfo, info))) SetErrorInfo(0, info.Get());
    return S_OK;
}

}  // namespace

HRESULT ZReportError(UINT messageId, HRESULT code, ...) {
    std::string format = LoadMessageTemplate(messageId).value_or(std::string());
    if (format.size() > kTemplateLimit) format = std::string(Utf8Prefix(format, kTemplateLimit));

    va_list args;
    va_start(args, code);
    const std::string message = FormatTemplate(format, args);
    va_end(args);

    if (SetThreadError(message) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    return code == S_OK ? DISP_E_EXCEPTION : code;
}

}  // namespace tessel
