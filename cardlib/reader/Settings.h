// VornSystem.ini in the host's folder. Each function reads the file afresh, and none fails.
#pragma once

#include <cstdint>

#include "cardlib/reader/CardTypes.h"
#include "common/IniFile.h"

namespace vorn::cardlib {

IniFile LoadSettings();

ReaderType ReadReaderType();

// The COM port of the MWIC_32 reader and of other makers' readers.
int32_t ReadReaderPort();

// The COM port of JD4442_InterFace's reader.
int32_t ReadJdPort();

// The same for setting cards, which take the number that ends the name, whatever precedes it.
int32_t ReadJdSettingPort();

// The configured reader, as HY_InterFace numbers it.
int32_t HyReaderCode();

// What HY_InterFace's card numbers begin with, as a 16-digit number.
int64_t ReadCardNoPrefix();

// The form of the infrared exchange that the configured reader speaks.
CardKind KeyPressCardKind();

bool IsWinMajor4();

}  // namespace vorn::cardlib
