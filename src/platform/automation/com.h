// COM basics for the whole core: the Windows SDK on Windows, our own layer
// with the same names and meanings elsewhere.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>
#else
#include "platform/automation/native/com_native.h"
#endif
