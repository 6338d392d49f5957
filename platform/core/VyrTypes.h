#pragma once
// Basic result types shared by the host layer and the module.
//
// The result type and its codes carry our prefix (VyrHRESULT, VYR_S_OK,
// VYR_E_FAIL, VyrSucceeded ...), and the installed headers declare with
// those. The customary names (HRESULT, S_OK, E_FAIL, SUCCEEDED, FAILED ...)
// are defined as the same things unless the including code has its own: a
// name already defined as a macro (the Windows headers define the codes and
// SUCCEEDED/FAILED that way, and _HRESULT_DEFINED with their HRESULT) is
// left alone, and a host that declares them otherwise defines
// VYR_SVG_NO_HRESULT_NAMES before including any of our headers.

#include <cstdint>

/// Result of exported operations: 0 or positive is success, negative is failure.
using VyrHRESULT = std::int32_t;

constexpr VyrHRESULT VYR_S_OK = 0;
constexpr VyrHRESULT VYR_S_FALSE = 1;
constexpr VyrHRESULT VYR_E_FAIL = static_cast<VyrHRESULT>(0x80004005u);
constexpr VyrHRESULT VYR_E_POINTER = static_cast<VyrHRESULT>(0x80004003u);
constexpr VyrHRESULT VYR_E_BOUNDS = static_cast<VyrHRESULT>(0x8000000Bu);
constexpr VyrHRESULT VYR_E_OUTOFMEMORY = static_cast<VyrHRESULT>(0x8007000Eu);
constexpr VyrHRESULT VYR_E_INVALIDARG = static_cast<VyrHRESULT>(0x80070057u);
constexpr VyrHRESULT VYR_E_NOTIMPL = static_cast<VyrHRESULT>(0x80004001u);

constexpr bool VyrSucceeded(VyrHRESULT iHr) { return iHr >= 0; }
constexpr bool VyrFailed(VyrHRESULT iHr) { return iHr < 0; }

/// The customary name of a result ("S_OK", "E_FAIL"), or "" for another.
constexpr const char* VyrResultName(VyrHRESULT iHr) {
  switch (iHr) {
    case VYR_S_OK: return "S_OK";
    case VYR_S_FALSE: return "S_FALSE";
    case VYR_E_FAIL: return "E_FAIL";
    case VYR_E_POINTER: return "E_POINTER";
    case VYR_E_BOUNDS: return "E_BOUNDS";
    case VYR_E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case VYR_E_INVALIDARG: return "E_INVALIDARG";
    case VYR_E_NOTIMPL: return "E_NOTIMPL";
    default: return "";
  }
}

#ifndef VYR_SVG_NO_HRESULT_NAMES
#ifndef _HRESULT_DEFINED
using HRESULT = VyrHRESULT;
#endif
#ifndef S_OK
constexpr VyrHRESULT S_OK = VYR_S_OK;
#endif
#ifndef S_FALSE
constexpr VyrHRESULT S_FALSE = VYR_S_FALSE;
#endif
#ifndef E_FAIL
constexpr VyrHRESULT E_FAIL = VYR_E_FAIL;
#endif
#ifndef E_POINTER
constexpr VyrHRESULT E_POINTER = VYR_E_POINTER;
#endif
#ifndef E_BOUNDS
constexpr VyrHRESULT E_BOUNDS = VYR_E_BOUNDS;
#endif
#ifndef E_OUTOFMEMORY
constexpr VyrHRESULT E_OUTOFMEMORY = VYR_E_OUTOFMEMORY;
#endif
#ifndef E_INVALIDARG
constexpr VyrHRESULT E_INVALIDARG = VYR_E_INVALIDARG;
#endif
#ifndef E_NOTIMPL
constexpr VyrHRESULT E_NOTIMPL = VYR_E_NOTIMPL;
#endif
#ifndef SUCCEEDED
constexpr bool SUCCEEDED(VyrHRESULT iHr) { return VyrSucceeded(iHr); }
#endif
#ifndef FAILED
constexpr bool FAILED(VyrHRESULT iHr) { return VyrFailed(iHr); }
#endif
#endif

/// One UTF-16 code unit, the unit of the host's wide text.
using VyrUnicodeChar = char16_t;
