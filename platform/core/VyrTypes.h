#pragma once
// Basic result types shared by the host layer and the module.

#include <cstdint>

/// Result of exported operations: 0 or positive is success, negative is failure.
using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_BOUNDS = static_cast<HRESULT>(0x8000000Bu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

constexpr bool SUCCEEDED(HRESULT iHr) { return iHr >= 0; }
constexpr bool FAILED(HRESULT iHr) { return iHr < 0; }

/// One UTF-16 code unit, the unit of the host's wide text.
using VyrUnicodeChar = char16_t;
