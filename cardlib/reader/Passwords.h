// Passwords and keys derived from card bytes, the answer to a meter's challenge, and the ciphers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cardlib/reader/CardKeys.h"
#include "cardlib/reader/CardTypes.h"
#include "common/Bytes.h"

namespace vorn::cardlib {

// Each derivation takes eight bytes, or four that then count twice. The first three leave an input
// that starts FF FF FF as it is, since that is the code of a card as delivered.

// The SLE4442 security code, from card bytes 8 to 15.
Password DeriveCardPassword(ByteView input, const CardKeys& keys);

// The T5557 password, from card bytes 0 to 3.
Password DeriveCardPasswordShort(ByteView input, const CardKeys& keys);

// The T5557 password of meter type 218, from card bytes 0 to 7.
Password DeriveT5557Password(ByteView input, const CardKeys& keys);

// Half an S50 key, from the card's UID or header. An input that starts 00 00 00 gives FF FF FF.
Password DeriveS50Key(ByteView input, const CardKeys& keys);

std::array<uint8_t, 8> DeriveChallengeAnswer(ByteView challenge, const CardKeys& keys);

using CipherBlock = std::array<uint8_t, 7>;

CipherBlock ShiftRegisterEncipher(ByteView block, uint8_t step_byte, const CardKeys& keys);
CipherBlock ShiftRegisterDecipher(ByteView block, uint8_t step_byte, const CardKeys& keys);

// Seven characters go in, but only the first six come back.
CipherBlock EncodeCardText(std::string_view text, const CardKeys& keys);
std::string DecodeCardText(ByteView block, const CardKeys& keys);

// Scrambles the first 48 bytes for the card with this UID.
void ScrambleS50Block(ByteSpan block, const Uid& uid, const CardKeys& keys);

}  // namespace vorn::cardlib
