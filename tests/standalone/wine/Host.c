#include "tests/standalone/wine/Host.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "include/keldll.h"
#include "include/kestcard.h"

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
