/*
 * Opens the coin panel with the multiplied reward always on offer.
 */
#include "rewards/ClaimCoinUI.h"

void ClaimCoinUI::View(int coinAmount, const std::string& content, std::function<void()> callback) {
    open(coinAmount, content, std::move(callback), true);
}
