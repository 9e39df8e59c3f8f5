/* A program the import check must refuse: a Vista-era import and a Vista subsystem version. */
#include <windows.h>

int main(void) { return (int)(GetTickCount64() & 1); }
