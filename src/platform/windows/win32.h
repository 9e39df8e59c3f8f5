// <windows.h> as the Windows backends include it: without min/max macros.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
