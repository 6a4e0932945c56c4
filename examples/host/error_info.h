// The message of a failed call, from the thread's error object when the
// control supports rich error information for the interface called.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <string>

namespace host {

// "0x8000FFFF".
std::wstring FormatHresult(HRESULT result);

// The code and, when the object supports error information for the
// interface called, the description of the thread's error object.
std::wstring DescribeFailure(IUnknown* object, REFIID calledInterface, HRESULT result);

}  // namespace host
