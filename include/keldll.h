/* keldll.dll builds and decodes the card images of one water and gas meter protocol, and can write
 * them to a T5557 card, which it does not read back. Calls must not overlap. Texts are in GBK.
 *
 * config.ini in the current directory, section [dkq]:
 *   type   not 0: also write each image to the card in the reader on port COM
 *   para1  the seed of the check bytes; 1 and 2 stand for Seed1 and Seed2 in section [keldll] of
 *          CardKeys.ini, in the host's folder
 *   para2  the unit code, 0 to 65535
 *
 * Each call replaces c:\jvdlllog.txt with its parameters and the reader's steps.
 */
#ifndef KELDLL_H
#define KELDLL_H

#ifdef __cplusplus
extern "C" {
#endif

/* The parameters are items of the form KEY#value| in any order, with decimal values.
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
 * The answer is PYL1#128|CD1#<length>|XKSJ1#<hexadecimal image>|. It stays valid for the life of
 * the process, and must not be freed. YHH, CZL, GMLn, BJLn, GFLn and TJLn are 0 to 65535; the other
 * values keep their low 8 bits. None that goes on the card may be negative.
 *
 * CZFX#1 decodes the 64 hexadecimal digits of DKSJ1. The answer, KX#..|DWBM#....|...|KM#<name>|, is
 * written over the parameters, which must therefore be writable.
 *
 * Any other answer is a constant:
 *   (empty)          nothing is to be done for this CZFX or KX
 *   卡内数据校验错   CZFX is missing
 *   参数不完整       a parameter or setting is missing or cannot be used
 *   无卡或读写卡错   the image could not be written to the card
 *   无串口号         type is not 0 and COM is missing
 */
const char* __stdcall keldll(char* parameters);

#ifdef __cplusplus
}
#endif

#endif
