/* keldll.dll builds and decodes the card images of one water and gas meter protocol, and can write
 * them to a T5557 card. It reads each written block back, and answers the image only when every
 * block holds it. Texts are in GBK.
 *
 * Calls from several threads run one after another. A call made from a window message while a call
 * of the same thread is in progress answers 无卡或读写卡错 at once, having touched neither the log
 * nor the card.
 *
 * config.ini in the current directory, section [dkq]:
 *   type   not 0: also write each image to the card in the reader on port COM, 1 to 127
 *   para1  the seed of the check bytes, as its low 8 bits (257 is 1); 1 and 2 stand for Seed1 and
 *          Seed2 in section [keldll] of CardKeys.ini, in the host's folder, which must hold the
 *          one chosen
 *   para2  the unit code, 0 to 65535
 *
 * Each call replaces c:\jvdlllog.txt with its parameters and the reader's steps.
 */
#ifndef KELDLL_H
#define KELDLL_H

#ifdef __cplusplus
extern "C" {
#endif

/* The parameters are items of the form KEY#value| in any order, with decimal values. A key is
 * taken where its letters first occur, even inside another key, and only the first ten characters
 * of a value count.
 *
 * CZFX#0 builds the image of card kind KX:
 *   0 blank
 *   1 setting       YEAR MONTH DAY BJL1 GFL1 TJL1 BH1 BZT MCKD BB
 *   2 clear         YEAR MONTH DAY KGNBZ
 *   3 meter change  YEAR MONTH DAY
 *   4 user          YEAR MONTH DAY KGNBZ YHH, and for each purchase n of 1 to 5 the optional
 *                   GMLn GMCSn BJLn GFLn TJLn
 *   5 test          YEAR MONTH DAY
 *   7 preset        YEAR MONTH DAY KGNBZ CZL
 * with
 *   YEAR MONTH DAY    the card's date, each as its low 8 bits: the year 2013 goes on as DD
 *   KGNBZ             the card's function code
 *   YHH               the user number
 *   CZL               the amount that a preset card gives
 *   GMLn GMCSn        the amount and the count of purchase n; GMLn 0 or missing: no purchase n
 *   BJLn GFLn TJLn    the three limits of purchase n; BJL1 GFL1 TJL1 also those of a setting card
 *   BH1 MCKD BB       bytes of the setting card. BZT has to be given, but goes on no card.
 * The unit code DWBM on every image is para2 of config.ini. The answer is
 * PYL1#128|CD1#<length>|XKSJ1#<hexadecimal image>|: the image's CD1 bytes belong at offset PYL1 of
 * the card. It stays valid for the life of the process, and must not be freed. YHH, CZL, GMLn,
 * BJLn, GFLn and TJLn are 0 to 65535; the other values keep their low 8 bits. None that goes on the
 * card may be negative.
 *
 * CZFX#1 decodes the 64 hexadecimal digits of DKSJ1, the 32 bytes that the card holds from offset
 * 128. The answer, KX#..|DWBM#....|...|KM#<name>|, gives each value as the hexadecimal digits of
 * its bytes, the high byte first: YHH#1234 is the user number 4660. A user card answers YHH, then
 * its record mask as KGNBZ (bit n - 1 for purchase n), then GML and GMCS of purchase 1, or CZL when
 * the mask is 0; any other card answers its KGNBZ. KM is the kind's name. The answer is written
 * over the parameters, which must therefore be writable.
 *
 * Any other answer is a constant:
 *   (empty)          nothing is to be done for this CZFX or KX
 *   卡内数据校验错   CZFX is missing
 *   参数不完整       a parameter or setting is missing or cannot be used
 *   无卡或读写卡错   the image could not be written to the card, or a block read back differs
 *   无串口号         type is not 0, and COM is missing or outside 1 to 127; no port is opened
 */
const char* __stdcall keldll(char* parameters);

#ifdef __cplusplus
}
#endif

#endif
