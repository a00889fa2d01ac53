/*
 * Converts UTF-8 or Latin-1 text to UTF-8 behind the usual iconv calls. iconv_open picks the
 * source encoding, and iconv checks and copies, or widens, one character at a time. No state is
 * kept between calls beyond the descriptor.
 */
#include "iconv.h"

#include <errno.h>
#include <string.h>
#include <strings.h>

/* The descriptor is this number cast to a pointer, so nothing is allocated and closing has nothing
   to free. */
enum { from_utf8 = 1, from_latin1 = 2 };

static int is_utf8(const char* name) { return !strcasecmp(name, "UTF-8") || !strcasecmp(name, "UTF8"); }

static int is_latin1(const char* name)
{
    return !strcasecmp(name, "ISO8859-1") || !strcasecmp(name, "ISO-8859-1") || !strcasecmp(name, "LATIN1");
}

iconv_t iconv_open(const char* to, const char* from)
{
    if (!is_utf8(to)) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    if (is_utf8(from))
        return (iconv_t)(size_t)from_utf8;
    if (is_latin1(from))
        return (iconv_t)(size_t)from_latin1;
    errno = EINVAL;
    return (iconv_t)-1;
}

/* Length of the UTF-8 sequence at s (at most n bytes), or 0 when it is not valid UTF-8. */
static size_t utf8_sequence(const unsigned char* s, size_t n)
{
    size_t len, i;
    if (s[0] < 0x80)
        return 1;
    /* C0 and C1 could only begin overlong forms of ASCII, and leads above F4 lie past the last
       code point. */
    if (s[0] >= 0xC2 && s[0] <= 0xDF)
        len = 2;
    else if (s[0] >= 0xE0 && s[0] <= 0xEF)
        len = 3;
    else if (s[0] >= 0xF0 && s[0] <= 0xF4)
        len = 4;
    else
        return 0;
    if (n < len)
        return 0;
    for (i = 1; i < len; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return 0;
    return len;
}

size_t iconv(iconv_t cd, char** in, size_t* inleft, char** out, size_t* outleft)
{
    const size_t kind = (size_t)cd;
    /* A call without input asks for a reset, and there is no state to reset. */
    if (!in || !*in)
        return 0;
    while (*inleft > 0) {
        const unsigned char* s = (const unsigned char*)*in;
        if (kind == from_utf8) {
            const size_t len = utf8_sequence(s, *inleft);
            if (!len) {
                errno = EILSEQ;
                return (size_t)-1;
            }
            /* Checked before anything moves, so the pointers stop at a whole character and the
               caller can go on with a new buffer. */
            if (*outleft < len) {
                errno = E2BIG;
                return (size_t)-1;
            }
            memcpy(*out, s, len);
            *in += len;
            *inleft -= len;
            *out += len;
            *outleft -= len;
        } else if (kind == from_latin1) {
            const size_t len = s[0] < 0x80 ? 1 : 2;
            if (*outleft < len) {
                errno = E2BIG;
                return (size_t)-1;
            }
            /* Latin-1 bytes are code points: E9 becomes C3 A9. */
            if (len == 1) {
                **out = (char)s[0];
            } else {
                (*out)[0] = (char)(0xC0 | (s[0] >> 6));
                (*out)[1] = (char)(0x80 | (s[0] & 0x3F));
            }
            *in += 1;
            *inleft -= 1;
            *out += len;
            *outleft -= len;
        } else {
            errno = EBADF;
            return (size_t)-1;
        }
    }
    return 0;
}

int iconv_close(iconv_t cd)
{
    (void)cd;
    return 0;
}
