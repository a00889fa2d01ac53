/* The little of iconv the test-only barcode decoder asks for, on Windows where mingw has none:
   UTF-8 and ISO-8859-1 into UTF-8. Other encodings are refused, as an iconv without them would. */
#ifndef KAVO_ICONV_SHIM_H
#define KAVO_ICONV_SHIM_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void* iconv_t;
iconv_t iconv_open(const char* to, const char* from);
size_t iconv(iconv_t cd, char** in, size_t* inleft, char** out, size_t* outleft);
int iconv_close(iconv_t cd);
#ifdef __cplusplus
}
#endif
#endif
