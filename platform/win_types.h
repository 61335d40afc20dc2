// Plain integer and handle types with the names the Windows side uses, so that
// code ported from that side reads the same here. Nothing in this file talks to
// the operating system. On Windows the system's own header supplies them.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else

#include <cstddef>
#include <cstdint>

using DWORD = std::uint32_t;
using BOOL = int;
using LONG = std::int32_t;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Longest path, terminator included, that every fixed path buffer holds.
constexpr std::size_t MAX_PATH = 260;

// Handle value that the enumeration functions return when nothing matched.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

#endif
