// The maker's own meters. The type of a request's first meter decides which library serves it.
#pragma once

#include <cstdint>
#include <string>

#include "control/request/CardInfo.h"
#include "control/request/FuncCard.h"

namespace vorn::control {

int32_t OwnReadCardID(int32_t port, TCardInfo& info);
int32_t OwnReadCard(int32_t port, TCardInfo& info);
int32_t OwnWriteCard(int32_t port, TCardInfo& info);

// Also serves the maker of the T5557 cards.
int32_t WriteOwnFunctionCard(int32_t port, const TfuncCard& card, std::string& data_text);

// The meter types that VornMeter serves.
int32_t VornReadCard(int32_t port, TCardInfo& info);
int32_t VornWriteCard(int32_t port, const TCardInfo& info);

// A card that only carries a user number.
int32_t OwnBindUser(int32_t port, int64_t user_id);
int64_t OwnGetBindUser(int32_t port);

}  // namespace vorn::control
