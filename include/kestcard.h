/* kestcard.dll reads and writes the T5557 user, check and set cards of one meter family.
 *
 * Each card function opens the reader on the port, works on the card and closes the reader again.
 * It answers with a KestResult. A write counts as done when the reader has acknowledged every
 * block; only clrusercard reads its blocks back.
 *
 * Card calls from several threads run one after another, whatever their ports. One made from a
 * window message while a call of the same thread is in progress answers KEST_READER_NOT_OPENED at
 * once, and does nothing.
 *
 * The port goes unchanged to AT_RF_READER.dll, which opens it at 19200 baud. It counts as COM
 * ports do, 1 for COM1, and not from 0 as in tagrd32: the control passes the number that
 * 读卡器6端口 of XSystem.ini gives.
 *
 * The cards' write password is WritePassword in section [kestcard] of CardKeys.ini, in the host's
 * folder, which must hold it. A malformed or missing password, a null pointer and a value outside
 * its range are answered with KEST_FAILED before the reader is opened.
 */
#ifndef KESTCARD_H
#define KESTCARD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum KestResult {
  KEST_OK = 1,
  KEST_NO_METER_DATA = 2, /* the meter has not taken the last sale, or its data are damaged */
  KEST_READER_NOT_OPENED = 3,
  KEST_WRONG_CARD = 4, /* of another family, or of another kind than the call needs */
  KEST_FAILED = 5,
  KEST_OTHER_USER = 6
};

/* The least sizes of the text buffers, with the zero byte. */
enum { KEST_VERSION_SIZE = 8, KEST_KIND_SIZE = 2, KEST_NUMBER_SIZE = 7, KEST_STATE_BITS_SIZE = 9 };

/* Answers the number of bytes written. */
int32_t __stdcall get_dllversion(char* version);

/* kind is "1" for a user card, "2" and "3" for the check cards and "4" for a set card. state_bits
 * is the meter's state byte from its highest bit down, with '0' for a bit that is set.
 * KEST_NO_METER_DATA still gives the sale on the card; other failures give at most the kind. */
int32_t __stdcall readcard(int32_t port, char* kind, char* number, int32_t* count, int32_t* amount,
                           int32_t* hoard, int32_t* alarm, int32_t* surplus, int32_t* use_total,
                           char* state_bits);

/* number has 1 to 6 digits, count is 0 to 9999 and amount 0 to 999999. A card whose number is
 * 000000 takes any user. */
int32_t __stdcall writeusercard(int32_t port, const char* number, int32_t count, int32_t amount);

/* Empties a check card of type 1 or 2. Another type is answered KEST_WRONG_CARD, once the card has
 * been read. */
int32_t __stdcall writechkcard(int32_t port, int32_t type);

/* hoard is 0 to 999999 and alarm 0 to 9999. */
int32_t __stdcall writesetcard(int32_t port, int32_t hoard, int32_t alarm);

/* Frees a user card for any user. Until the next sale, readcard answers KEST_FAILED for it, so the
 * blocks are read back here: KEST_FAILED also when the card does not hold the erased image. */
int32_t __stdcall clrusercard(int32_t port);

#ifdef __cplusplus
}
#endif

#endif
