/* A host written in C. Each function uses one library through its public header, and tells in a
 * text what came back. The text lasts until the next call. */
#ifndef HOST_H
#define HOST_H

#ifdef __cplusplus
extern "C" {
#endif

/* Calls `insert` for a card with that first letter before it needs one. */
const char* UseKestcard(void (*insert)(char letter));

const char* UseKeldll(void);

const char* UseTagrd32(short port);

#ifdef __cplusplus
}
#endif

#endif
