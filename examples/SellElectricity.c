/* Opens an account on a blank electricity card and sells again, through VornMeter.dll.
 *
 *   i686-w64-mingw32-gcc -Iinclude examples/SellElectricity.c -Llib -lVornMeter -o Sell.exe
 *
 * VornSystem.ini and CardKeys.ini belong beside the program. It overwrites the card in the reader.
 */
#include <stdio.h>
#include <stdlib.h>

#include "VornMeter.h"

enum { kPort = 1 };

static void Check(const char* step, int32_t result) {
  printf("%s: %d\n", step, (int)result);
  if (result != VORN_OK) exit(EXIT_FAILURE);
}

static int32_t Write(const TEData* meter) {
  return WriteUserData(kPort, meter, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
}

/* WriteUserData does not look at whose card it is. */
static int32_t CheckOwner(const TEData* meter) {
  TPubData card = {.AreaCode = meter->AreaCode};
  const int32_t result = ReadPubData(kPort, &card, 1);
  if (result != VORN_OK) return result;
  if (card.AreaCode != meter->AreaCode) return VORN_OTHER_AREA;
  if (card.CardType != meter->CardType || card.UserNo != meter->UserNo) return VORN_OTHER_USER;
  return VORN_OK;
}

int main(void) {
  TEData meter = {.OperMode = VORN_OPENING,
                  .BuyQty = 100,
                  .UserNo = 12345,
                  .CardType = 1,
                  .AreaCode = 27,
                  .MeterType = 103,
                  .Multiply = 1,
                  .CurrentLoad = 8800,
                  .AlertLevel2 = 10,
                  .AlertLevel1 = 20};
  Check("Open the account with 100 kWh", Write(&meter));

  /* A card of type 103 carries the total that was ever bought. */
  meter.OperMode = VORN_SALE;
  meter.BuyQty += 50;
  Check("Check the owner", CheckOwner(&meter));
  Check("Sell 50 kWh", Write(&meter));
  return EXIT_SUCCESS;
}
