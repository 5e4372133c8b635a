#include "tests/standalone/wine/Host.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "include/keldll.h"
#include "include/kestcard.h"
#include "include/tagrd32.h"

static char story[1024];

static void Tell(const char* format, ...) {
  const size_t length = strlen(story);
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(story + length, sizeof story - length, format, arguments);
  va_end(arguments);
}

static void TellCard(void) {
  char kind[KEST_KIND_SIZE] = "";
  char number[KEST_NUMBER_SIZE] = "";
  char bits[KEST_STATE_BITS_SIZE] = "";
  int32_t v[6] = {0};
  const int32_t result = readcard(1, kind, number, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], bits);
  Tell("read %d: %s '%s' %d %d %d %d '%s'\n", result, kind, number, v[0], v[1], v[2], v[3], bits);
}

const char* UseKestcard(void (*insert)(char letter)) {
  char version[KEST_VERSION_SIZE];
  story[0] = '\0';
  Tell("%d %s\n", get_dllversion(version), version);

  insert('a');
  Tell("too wide %d, ", writeusercard(1, "42", 7, 1234567));
  Tell("sell %d, ", writeusercard(1, "42", 7, 1500));
  TellCard();
  Tell("clear %d, ", clrusercard(1));
  TellCard();
  insert('c');
  Tell("check %d, ", writechkcard(1, 2));
  TellCard();
  insert('k');
  Tell("set %d, ", writesetcard(1, 900, 30));
  TellCard();
  return story;
}

const char* UseKeldll(void) {
  char build[] = "CZFX#0|KX#3|COM#1|YEAR#13|MONTH#11|DAY#20|";
  char decode[] =
      "CZFX#1|COM#1|DKSJ1#00010D0B14030000000000000000006200000000000000000000000000000000";
  char incomplete[] = "CZFX#0|KX#3|COM#1|";
  char wrong_port[] = "CZFX#0|KX#0|COM#2|";
  story[0] = '\0';
  Tell("%s\n", keldll(incomplete));
  Tell("%s\n", keldll(wrong_port));
  Tell("%s\n", keldll(decode) == decode ? decode : "elsewhere");
  Tell("%s\n", keldll(build));
  return story;
}

/* A call's result, and the bytes that it was to fill. */
static void TellBytes(const char* call, int16_t result, const uint8_t* bytes, int32_t count) {
  char digits[2 * TAG_STORE_SIZE + 1];
  hex_asc(bytes, digits, count);
  Tell("%s %d %s\n", call, result, digits);
}

static void UseTagReader(int32_t handle) {
  /* Bytes that a serial driver would take for flow control or line ends. */
  const uint8_t data[TAG_BLOCK_SIZE] = {0x11, 0x13, 0x0D, 0x0A};
  const uint8_t password[TAG_BLOCK_SIZE] = {0xA1, 0xA2, 0xA3, 0xA4};
  uint8_t bytes[TAG_STORE_SIZE];
  TellBytes("version", srd_ver(handle, 0, bytes), bytes, TAG_VERSION_SIZE);
  Tell("beep %d, ", dv_beep(handle));
  Tell("reset %d, ", rst_5557(handle));
  Tell("wake %d, ", wake_5557(handle, password));
  Tell("write %d ", swr_5557(handle, 1, 0, data));
  Tell("%d, ", pwr_5557(handle, 2, 0, password, data));
  TellBytes("read", srd_5557(handle, 2, bytes), bytes, 0);
  TellBytes("with password", prd_5557(handle, 2, password, bytes), bytes, TAG_BLOCK_SIZE);
  TellBytes("eight", grd_5557(handle, bytes), bytes, 8);
  Tell("store %d, ", swr_flash(handle, 4, 36, data));
  TellBytes("fetch", srd_flash(handle, 5, 35, bytes), bytes, 5);
}

static void UseTagHelpers(void) {
  char text[] = "0000c03f";
  uint8_t bytes[4];
  uint8_t copy[4];
  int32_t long_value = 0;
  int16_t short_value = 0;
  float float_value = 0;
  const int32_t long_source = 0x12345678;
  const float float_source = -2.0F;
  TellBytes("packed", asc_hex(text, bytes, 4), bytes, 4);
  asc_asc(bytes, copy, 4);
  uchar_long(copy, &long_value);
  uchar_short(copy + 2, &short_value);
  uchar_float(copy, &float_value);
  lib_ver(text);
  Tell("%s %X %X %.1f\n", text, long_value, short_value, float_value);
  TellBytes("long", long_uchar(&long_source, bytes), bytes, 4);
  TellBytes("short", short_uchar(0x1234, bytes), bytes, 2);
  TellBytes("float", float_uchar(&float_source, bytes), bytes, 4);
  Tell("waited %d\n", id_delay(20) >= 20);
}

const char* UseTagrd32(short port) {
  int32_t handle = 0;
  story[0] = '\0';
  Tell("open %d, ", id_init0(port, &handle));
  Tell("close %d, ", ic_exit(handle));
  Tell("again %d, ", ic_exit(handle));
  Tell("beep %d\n", dv_beep(handle));
  handle = id_init(port);
  UseTagReader(handle);
  ic_exit(handle);
  UseTagHelpers();
  return story;
}
