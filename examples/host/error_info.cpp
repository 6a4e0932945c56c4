/*
 * Turns a failed COM call into text: the code in hexadecimal and, on a second line, the
 * description from the thread's error object if the called interface supports one.
 */
#include "error_info.h"

#include <oaidl.h>

#include <cwchar>
#include <iterator>

#include <wrl/client.h>

#include "bstr.h"

namespace host {

using Microsoft::WRL::ComPtr;

std::wstring FormatHresult(HRESULT result) {
    wchar_t code[16];
    // A HRESULT has 32 bits, so "0x", eight digits and the terminator take 11 of the 16 places.
    std::swprintf(code, std::size(code), L"0x%08lX", static_cast<unsigned long>(result));
    return code;
}

std::wstring DescribeFailure(IUnknown* object, REFIID calledInterface, HRESULT result) {
    std::wstring message = FormatHresult(result);
    ComPtr<ISupportErrorInfo> support;
    // Compared with S_OK because the answer "no" is S_FALSE, which FAILED would let through.
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&support))) ||
        support->InterfaceSupportsErrorInfo(calledInterface) != S_OK) {
        return message;
    }
    // GetErrorInfo hands the error object over and clears it (S_FALSE when
    // there is none).
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info) return message;
    Bstr description;
    if (SUCCEEDED(info->GetDescription(description.Put()))) message += L"\r\n" + description.Text();
    return message;
}

}  // namespace host
