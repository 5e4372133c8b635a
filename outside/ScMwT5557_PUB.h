// ScMwT5557_PUB reads, issues and recharges T5557 cards.
#pragma once

#include <cstdint>

constexpr int32_t kScMwDone = 1;

extern "C" {

int32_t __stdcall ScMw_ReadT5557Card(int32_t port, int32_t* card_type, int32_t* out2, int32_t* out3,
                                     int32_t* out4, int32_t* card_number, int32_t* count16,
                                     int32_t* amount, int32_t* count256, int32_t* out9,
                                     int32_t* state, int32_t* out11, int32_t* out12, int32_t* out13,
                                     int32_t* out14, int32_t* out15, int32_t* out16, int32_t* out17,
                                     int32_t* out18, int32_t* out19);
int32_t __stdcall ScMw_PublishNewCard(int32_t port, int32_t reserved, int32_t system_code,
                                      int32_t card_system_code, int32_t card_number);

// The amount is in hundredths, the prices in thousandths.
int32_t __stdcall ScMw_RechargeCard(int32_t port, int32_t card_type, int32_t card_system_code,
                                    int32_t card_number, int32_t amount, int32_t count16,
                                    int32_t count256, int32_t amount1, int32_t price1,
                                    int32_t price2);
int32_t __stdcall ScMw_RechargeCard3Price(int32_t port, int32_t card_type, int32_t card_system_code,
                                          int32_t card_number, int32_t amount, int32_t count16,
                                          int32_t count256, int32_t amount1, int32_t amount2,
                                          int32_t price1, int32_t price2, int32_t price3);

// The meaning of the sixteen values depends on the function.
int32_t __stdcall ScMw_MakeToolCard(int32_t port, int32_t function, int32_t area,
                                    int32_t card_system_code, int32_t v1, int32_t v2, int32_t v3,
                                    int32_t v4, int32_t v5, int32_t v6, int32_t v7, int32_t v8,
                                    int32_t v9, int32_t v10, int32_t v11, int32_t v12, int32_t v13,
                                    int32_t v14, int32_t v15, int32_t v16);
}
