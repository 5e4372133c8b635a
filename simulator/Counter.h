/* The simulator for hosts written in C: what a cashier and a meter do with a card. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void SimInsertFactorySle4442(void);

/* A type 103 meter takes the card in the reader, having used `used` kWh so far. Gives the total
 * that it has been sold, or -1 when it refuses the card. */
int32_t SimElectricMeterTakesCard(int32_t used);

#ifdef __cplusplus
}
#endif
