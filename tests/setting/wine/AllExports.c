/* Finds every export of the card library by name and by ordinal, and calls it as a host does that
 * knows only the documented arguments. The card is the one in memory. */
#include <windows.h>

#include <stdio.h>

#include "include/VornMeter.h"

struct Export {
  int ordinal;
  const char* name;
  int32_t answer;
  size_t count;
  const intptr_t* words;
};

#define WORDS(...) \
  sizeof((intptr_t[]){__VA_ARGS__}) / sizeof(intptr_t), (intptr_t[]) { __VA_ARGS__ }
#define AT(pointer) ((intptr_t)(pointer))
#define MEMORY VORN_PORT_MEMORY
#define ONE_AS_FLOAT 0x3F800000

/* Pushes the words, calls, and counts the bytes that the callee has left on the stack. */
__attribute__((noipa)) static int32_t Call(FARPROC function, size_t count, const intptr_t* words,
                                           int* left) {
  intptr_t result = (intptr_t)function;
  __asm__ volatile(
      "mov %%esp, %%ebx\n"
      "1: jecxz 2f\n"
      "pushl -4(%%esi, %%ecx, 4)\n"
      "dec %%ecx\n"
      "jmp 1b\n"
      "2: call *%%eax\n"
      "xchg %%ebx, %%esp\n"
      "neg %%ebx\n"
      "add %%esp, %%ebx\n"
      : "+a"(result), "+c"(count), "=&b"(*left)
      : "S"(words)
      : "edx", "cc", "memory");
  return (int32_t)result;
}

static DWORD ExportCount(HMODULE library) {
  const BYTE* base = (const BYTE*)library;
  const IMAGE_NT_HEADERS* headers = (const void*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
  const DWORD at =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress;
  return ((const IMAGE_EXPORT_DIRECTORY*)(base + at))->NumberOfFunctions;
}

static int Works(HMODULE library, const struct Export* export) {
  const FARPROC function = GetProcAddress(library, export->name);
  if (function == NULL || function != GetProcAddress(library, MAKEINTRESOURCEA(export->ordinal))) {
    printf("%s is not export %d\n", export->name, export->ordinal);
    return 0;
  }
  int left = 0;
  const int32_t answer = Call(function, export->count, export->words, &left);
  if (answer == export->answer && left == 0) return 1;
  printf("%s answered %d, not %d, and left %d bytes on the stack\n", export->name, answer,
         export->answer, left);
  return 0;
}

int main(void) {
  static uint8_t blank[VORN_IMAGE_SIZE], image[VORN_IMAGE_SIZE], psc[VORN_IMAGE_SIZE];
  static TWData w;
  static TEData e;
  static TOData o;
  static TOData meter = {
      .UserNo = 5000000001, .CardType = 1, .AreaCode = 7, .MeterType = 311, .Slot = 1};
  static TPubData pub = {.AreaCode = 1};
  static int32_t number;
  static int64_t user_no;
  static const char* text;

  /* Each call finds the card as the one before left it. */
  const struct Export exports[] = {
      {44, "OpenComm", 0, WORDS(MEMORY)},
      {43, "CloseComm", 0, 0, NULL},

      {10, "GetCardData", 0, WORDS(AT(blank))},
      {9, "SetCardData", 0, WORDS(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, AT(&meter), AT(image), AT(psc))},
      {42, "WriteUserData", 0, WORDS(MEMORY, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, AT(&meter))},
      {41, "ReadPubData", 0, WORDS(MEMORY, AT(&pub), 1)},
      {40, "ReadEData", VORN_E_METER_TYPE_NOT_SET, WORDS(MEMORY, AT(&e))},
      {39, "ReadWData", VORN_WRONG_FAMILY, WORDS(MEMORY, AT(&w))},
      {38, "ReadOData", VORN_NO_READING_DATE, WORDS(MEMORY, AT(&meter))},
      {12, "Write_Old_Card", 0, WORDS(MEMORY, 8, 1, 705032705, 1, 7, 1)},
      {11, "Read_Old_Card", 0,
       WORDS(MEMORY, AT(&number), AT(&number), AT(&user_no), AT(&number), 1)},
      {2, "WriteNewAreaCode", 0, WORDS(MEMORY, 203, 9)},

      {8, "ReadCard", 0, WORDS(MEMORY, VORN_SLE4442, 0, 256, AT(image))},
      {7, "WriteCard", 0, WORDS(MEMORY, VORN_SLE4442, 0, 256, AT(blank), AT(psc))},
      {6, "ChangePsw", 0, WORDS(MEMORY, AT(psc), AT(blank))},

      {31, "ReadECard_rif", VORN_DATA_DIFFERS, WORDS(MEMORY, AT(&e))},
      {30, "ReadWCard_rif", VORN_NOT_A_READING_CARD, WORDS(MEMORY, AT(&w))},
      {5, "Read_Infa_ZG_Card", VORN_TRANSFER_FAILED, WORDS(MEMORY, AT(&w))},
      {4, "Read_WX_CBCard", -1, WORDS(0, AT(&w))},
      /* With no settings, its reader is a serial one on COM1, which leads nowhere in the prefix. */
      {1, "Read_QB_CBCard", VORN_ERROR, WORDS(0, AT(&w))},

      {27, "WriteOPCard", 0, WORDS(MEMORY, VORN_AT24C02, 12, AT("secret"))},
      {28, "ReadOPCard", 0, WORDS(MEMORY, VORN_AT24C02, AT(&number), AT(&text))},
      {13, "ClearCard", 0, WORDS(MEMORY, VORN_AT24C02)},

      {26, "Writecard_CBData", 0, WORDS(MEMORY, 203, 7)},
      {33, "ReadW16CardTimes", 0, WORDS(MEMORY)},
      {32, "ReadW16Card", VORN_INDEX_ABOVE_COUNT, WORDS(MEMORY, 1, AT(&w))},
      {35, "ReadE16CardTimes", VORN_NOT_A_READING_CARD, WORDS(MEMORY)},
      {34, "ReadE16Card", VORN_INDEX_NOT_SET, WORDS(MEMORY, 0, AT(&e))},
      {37, "ReadO16CardTimes", 0, WORDS(MEMORY)},
      {36, "ReadO16Card", VORN_BAD_AREA_CODE, WORDS(MEMORY, 1, AT(&o))},

      {14, "Writecard_Check", 0, WORDS(MEMORY, 103, 7, 2)},
      {25, "Writecard_Clear", VORN_BAD_METER_NO, WORDS(MEMORY, 170, 7, 1, 1, -1)},
      {24, "Writecard_ModifyDate", 0, WORDS(MEMORY, 203, 7, AT("2025-01-02 03:04:05"))},
      {23, "Writecard_ShowDate", 0, WORDS(MEMORY, 301)},
      {22, "Writecard_SetNo", 0, WORDS(MEMORY, 203, 4)},
      {21, "Writecard_ValveTest", 0, WORDS(MEMORY, 214)},
      {20, "Writecard_ModifyFhBj", VORN_BAD_METER_NO, WORDS(MEMORY, 132, 7, 8800, 20, 10, 0, 1)},
      {19, "Writecard_PayWater", 0, WORDS(MEMORY, 206, 7, 1, 1234)},
      {18, "Writecard_ModifyMaxTj", 0, WORDS(MEMORY, 206, 7, 1234)},
      {15, "Writecard_GyBh", 0, WORDS(MEMORY, 103, 7, 1)},
      {17, "Writecard_Modify_StepMeter_Data", 0, WORDS(MEMORY, 215, 7, 8800, 20, 10, 500, 0, 1)},
      {16, "Writecard_Modify_StepMeter_Mode", 0,
       WORDS(MEMORY, 215, 7, 1, 0, ONE_AS_FLOAT, ONE_AS_FLOAT, ONE_AS_FLOAT, ONE_AS_FLOAT, 10, 20,
             30, AT("0101"), AT("2025-01-02 00:00:00"), 1)},
      {29, "WriteCard_Func", VORN_BAD_STEP_QTY, WORDS(122, 1, 7, 656)},
      {3, "Writecard_SQK", -1, WORDS(0, 0)},
  };
  enum { kExports = 44 };
  static_assert(sizeof(exports) / sizeof(exports[0]) == kExports, "One call for each export");

  const HMODULE library = LoadLibraryW(L"VornMeter.dll");
  if (library == NULL || ExportCount(library) != kExports) {
    printf("VornMeter.dll is missing, or has not %d exports\n", kExports);
    return 1;
  }
  int working = 0;
  for (int i = 0; i < kExports; ++i) working += Works(library, &exports[i]);
  return working == kExports && user_no == meter.UserNo ? 0 : 1;
}
