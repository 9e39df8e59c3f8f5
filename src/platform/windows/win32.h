// <windows.h> as the Windows backends include it: without min/max macros, and without the
// Win16 leftover macro Yield() that would rewrite CpuAccess::Yield.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifdef Yield
#undef Yield
#endif
