#include "outside/ScMwT5557_PUB.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall ScMw_ReadT5557Card(int32_t port, int32_t* card_type, int32_t* out2, int32_t* out3,
                                     int32_t* out4, int32_t* card_number, int32_t* count16,
                                     int32_t* amount, int32_t* count256, int32_t* out9,
                                     int32_t* state, int32_t* out11, int32_t* out12, int32_t* out13,
                                     int32_t* out14, int32_t* out15, int32_t* out16, int32_t* out17,
                                     int32_t* out18, int32_t* out19) {
  return Outside().Answer("ScMwT5557_PUB.ReadT5557Card", {port,
                                                          ByAddress(card_type),
                                                          ByAddress(out2),
                                                          ByAddress(out3),
                                                          ByAddress(out4),
                                                          ByAddress(card_number),
                                                          ByAddress(count16),
                                                          ByAddress(amount),
                                                          ByAddress(count256),
                                                          ByAddress(out9),
                                                          ByAddress(state),
                                                          ByAddress(out11),
                                                          ByAddress(out12),
                                                          ByAddress(out13),
                                                          ByAddress(out14),
                                                          ByAddress(out15),
                                                          ByAddress(out16),
                                                          ByAddress(out17),
                                                          ByAddress(out18),
                                                          ByAddress(out19)});
}

int32_t __stdcall ScMw_PublishNewCard(int32_t port, int32_t reserved, int32_t system_code,
                                      int32_t card_system_code, int32_t card_number) {
  return Outside().Answer("ScMwT5557_PUB.PublishNewCard",
                          {port, reserved, system_code, card_system_code, card_number});
}

int32_t __stdcall ScMw_RechargeCard(int32_t port, int32_t card_type, int32_t card_system_code,
                                    int32_t card_number, int32_t amount, int32_t count16,
                                    int32_t count256, int32_t amount1, int32_t price1,
                                    int32_t price2) {
  return Outside().Answer("ScMwT5557_PUB.RechargeCard",
                          {port, card_type, card_system_code, card_number, amount, count16,
                           count256, amount1, price1, price2});
}

int32_t __stdcall ScMw_RechargeCard3Price(int32_t port, int32_t card_type, int32_t card_system_code,
                                          int32_t card_number, int32_t amount, int32_t count16,
                                          int32_t count256, int32_t amount1, int32_t amount2,
                                          int32_t price1, int32_t price2, int32_t price3) {
  return Outside().Answer("ScMwT5557_PUB.RechargeCard3Price",
                          {port, card_type, card_system_code, card_number, amount, count16,
                           count256, amount1, amount2, price1, price2, price3});
}

int32_t __stdcall ScMw_MakeToolCard(int32_t port, int32_t function, int32_t area,
                                    int32_t card_system_code, int32_t v1, int32_t v2, int32_t v3,
                                    int32_t v4, int32_t v5, int32_t v6, int32_t v7, int32_t v8,
                                    int32_t v9, int32_t v10, int32_t v11, int32_t v12, int32_t v13,
                                    int32_t v14, int32_t v15, int32_t v16) {
  return Outside().Answer("ScMwT5557_PUB.MakeToolCard", {port, function, area, card_system_code,
                                                         v1,   v2,       v3,   v4,
                                                         v5,   v6,       v7,   v8,
                                                         v9,   v10,      v11,  v12,
                                                         v13,  v14,      v15,  v16});
}
