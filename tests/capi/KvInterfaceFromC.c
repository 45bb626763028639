/* The scanning interface as a C program uses it: compiled as C99, the headers' first user. */
#include "korvane/kv_interface.h"

int kvInterfaceFromC(void) { return 0; }
