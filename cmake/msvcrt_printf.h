/* Force-included into every Windows translation unit.
 *
 * The code base formats with Microsoft printf rules: in a wide format %s is
 * a wide string and %S a narrow one. MinGW's C++ runtime switches the printf
 * family to ISO rules by defining __USE_MINGW_ANSI_STDIO as 1 in its
 * configuration header, whatever the command line says. Include that header
 * first, then take the switch back, so every later <stdio.h> and <wchar.h>
 * hands out msvcrt's own formatters. */
#ifndef PONDRA_MSVCRT_PRINTF_H
#define PONDRA_MSVCRT_PRINTF_H
#ifdef __cplusplus
#include <bits/c++config.h>
#endif
#undef __USE_MINGW_ANSI_STDIO
#define __USE_MINGW_ANSI_STDIO 0
#endif
