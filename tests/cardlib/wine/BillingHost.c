/* A billing program in C, which loads the built library as such programs do. */
#include <windows.h>

#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>

#include "include/VornMeter.h"
#include "simulator/Counter.h"

#define CHECK(condition) Check(condition, #condition, __LINE__)
#define BIND(module, name) ((__typeof__(&name))(void*)GetProcAddress(module, #name))

static void Check(int holds, const char* condition, int line) {
  if (holds) return;
  printf("Line %d: failed: %s\n", line, condition);
  exit(1);
}

static void UseMwicReader(void) {
  /* [读卡器设置] 读卡器类型=4, in GBK. */
  FILE* file = fopen("VornSystem.ini", "w");
  CHECK(file != NULL);
  fputs("[\xB6\xC1\xBF\xA8\xC6\xF7\xC9\xE8\xD6\xC3]\n\xB6\xC1\xBF\xA8\xC6\xF7\xC0\xE0\xD0\xCD=4\n",
        file);
  fclose(file);
}

static int32_t Sell(HMODULE library, const TEData* rec) {
  return BIND(library, WriteUserData)(1, rec, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                      NULL);
}

static void OpenAnAccountAndSellAgain(HMODULE library) {
  TEData rec = {.OperMode = VORN_OPENING,
                .BuyQty = 100,
                .UserNo = 5000000001,
                .CardType = 1,
                .AreaCode = 200,
                .MeterType = 103,
                .CurrentLoad = 8800,
                .AlertLevel1 = 20,
                .AlertLevel2 = 10};
  TPubData pub = {.AreaCode = 1};

  SimInsertFactorySle4442();
  CHECK(Sell(library, &rec) == VORN_OK);
  CHECK(BIND(library, ReadEData)(1, &rec) == VORN_E_NO_METER_DATA);
  CHECK(SimElectricMeterTakesCard(37) == 100);

  CHECK(BIND(library, OpenComm)(1) == VORN_OK);
  CHECK(BIND(library, ReadPubData)(VORN_PORT_OPENED, &pub, 1) == VORN_OK);
  CHECK(pub.AreaCode == 200 && pub.UserNo == 5000000001);
  CHECK(BIND(library, ReadEData)(VORN_PORT_OPENED, &rec) == VORN_OK);
  CHECK(rec.Surplus == 63);
  CHECK(BIND(library, CloseComm)() == VORN_OK);

  rec.OperMode = VORN_SALE;
  rec.BuyQty = 150;
  CHECK(Sell(library, &rec) == VORN_OK);
  CHECK(SimElectricMeterTakesCard(37) == 150);
}

int main(void) {
  UseMwicReader();
  /* Not the apartment model that the library asks for: it must leave the host's COM alone. */
  CHECK(CoInitializeEx(NULL, COINIT_MULTITHREADED) == S_OK);

  for (int round = 0; round < 20; ++round) {
    HMODULE library = LoadLibraryW(L"VornMeter.dll");
    CHECK(library != NULL);
    CHECK(GetProcAddress(library, MAKEINTRESOURCEA(42)) ==
          GetProcAddress(library, "WriteUserData"));
    CHECK(FindResourceW(library, MAKEINTRESOURCEW(1), RT_VERSION) != NULL);
    OpenAnAccountAndSellAgain(library);
    CHECK(FreeLibrary(library));
    CHECK(GetModuleHandleW(L"VornMeter.dll") == NULL);
  }

  CHECK(CoInitializeEx(NULL, COINIT_MULTITHREADED) == S_FALSE);
  return 0;
}
