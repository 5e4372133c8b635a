/* tagrd32.dll drives a T5557 tag reader on a serial port.
 *
 * Unless a function says otherwise it answers with a TagResult, or with the reader's own status
 * negated (-1 to -255). A command that fails leaves its buffer alone, and none is repeated.
 *
 * Commands, id_init and ic_exit from several threads run one after another, also on one handle.
 * One made from a window message while a call of the same thread is in progress sends nothing and
 * answers at once: a command TAG_WRITE_FAILED, id_init 0 and ic_exit TAG_CLOSE_FAILED, leaving the
 * port open. The converters and id_delay touch no port, and do not wait.
 *
 * Blocks are numbered 0 to 7. A block and a password are 4 bytes each.
 */
#ifndef TAGRD32_H
#define TAGRD32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum TagResult {
  TAG_OK = 0,
  TAG_READ_FAILED = -32,
  TAG_WRITE_FAILED = -33,
  TAG_TIMED_OUT = -36,
  TAG_CLOSE_FAILED = -39,
  TAG_BAD_REPLY = -40, /* its check byte or its length is wrong */
  TAG_NOT_HEXADECIMAL = -41,
  TAG_BAD_REPLY_START = -42,
  TAG_BAD_LENGTH = -43,
  TAG_BAD_ADDRESS = -44 /* no such block or place in the store, or a null pointer */
};

enum { TAG_BLOCK_SIZE = 4, TAG_VERSION_SIZE = 9, TAG_STORE_SIZE = 40 };

/* Opens the port, 0 for COM1 up to 10 for COM11, if a reader answers there; a negative port opens
 * COM1. id_init0 answers 1 and stores the handle, or 0 and leaves it alone; id_init answers the
 * handle, or 0.
 *
 * The handle is the serial port's own, at 9600 baud. After id_init and after every command it is
 * left with a read interval of 200 ms, a read total of 300 ms a byte plus 0, a write total of 0 a
 * byte plus 200 ms, and the event mask EV_TXEMPTY. Inside a command the library waits up to
 * 2000 ms for the reply's first byte and 200 ms for each further one. */
int16_t __stdcall id_init0(int16_t port, int32_t* handle);
int32_t __stdcall id_init(int16_t port);

/* Closes the port. 0 or a negative handle, which no port has, answers TAG_CLOSE_FAILED. */
int16_t __stdcall ic_exit(int32_t handle);

/* The reader's version, TAG_VERSION_SIZE bytes, and the library's, 2. Neither ends in a zero. */
int16_t __stdcall srd_ver(int32_t handle, int16_t unused, uint8_t* version);
int16_t __stdcall lib_ver(char* version);

int16_t __stdcall dv_beep(int32_t handle);

/* Read and write a block, without and with the tag's password. A lock other than 0 is for good.
 * A write is only acknowledged: read the block to be sure that the tag holds it, above all after a
 * write whose reply went astray, since the tag refuses a repeat of a lock or of a new password in
 * block 7. */
int16_t __stdcall srd_5557(int32_t handle, int16_t block, uint8_t* data);
int16_t __stdcall swr_5557(int32_t handle, int16_t block, uint8_t lock, const uint8_t* data);
int16_t __stdcall prd_5557(int32_t handle, int16_t block, const uint8_t* password, uint8_t* data);
int16_t __stdcall pwr_5557(int32_t handle, int16_t block, uint8_t lock, const uint8_t* password,
                           const uint8_t* data);

/* Reads 8 bytes of the tag in one command. */
int16_t __stdcall grd_5557(int32_t handle, uint8_t* data);
int16_t __stdcall rst_5557(int32_t handle);
int16_t __stdcall wake_5557(int32_t handle, const uint8_t* password);

/* The reader's own store of TAG_STORE_SIZE bytes. */
int16_t __stdcall srd_flash(int32_t handle, int16_t length, int16_t address, uint8_t* data);
int16_t __stdcall swr_flash(int32_t handle, int16_t length, int16_t address, const uint8_t* data);

/* Answers the milliseconds that really passed. The only function here that is not stdcall. */
int32_t __cdecl id_delay(int16_t milliseconds);

/* Turns the whole text into upper case, then packs its digits into count bytes. The bytes before a
 * character that is no digit stay written. */
int16_t __stdcall asc_hex(char* text, uint8_t* bytes, int32_t count);

/* Writes 2 * count upper-case digits and a zero byte. */
int16_t __stdcall hex_asc(const uint8_t* bytes, char* text, int32_t count);

int16_t __stdcall asc_asc(const uint8_t* source, uint8_t* destination, int32_t count);

/* Values as bytes, the low byte first, and back. A 4-byte value is passed by its address, a short
 * as it is. */
int16_t __stdcall long_uchar(const int32_t* value, uint8_t* bytes);
int16_t __stdcall float_uchar(const float* value, uint8_t* bytes);
int16_t __stdcall short_uchar(int16_t value, uint8_t* bytes);
int16_t __stdcall uchar_long(const uint8_t* bytes, int32_t* value);
int16_t __stdcall uchar_float(const uint8_t* bytes, float* value);
int16_t __stdcall uchar_short(const uint8_t* bytes, int16_t* value);

#ifdef __cplusplus
}
#endif

#endif
