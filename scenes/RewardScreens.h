// Scene content of the wallet's screens, in the game's look: the layer of flying coins and gems,
// the shop with its rows, the coin and gem reward panels, the shop offer of the home screen, and the
// "+" that turns a coin counter into the shop's door.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

class ClaimCoinUI;
class ClaimGemUI;
class FlyPool;
class OfferShop;
class ShopPanel;

namespace scenes {

// The sizes and prices of the shop's rows.
struct ShopOffer {
    int gems;   // 0: an advert row
    int coins;
};
inline constexpr ShopOffer kShopExchanges[] = {{10, 100}, {25, 275}, {50, 600}};
inline constexpr int kShopAdvertCoins = 50;
inline constexpr int kShopFreeGems = 5;
inline constexpr int kOfferShopCoins = 30;

// The flying icons on a canvas of their own, over every screen but the screen cover. Made once
// per scene; later calls return the one there is.
FlyPool* EnsureFlyPool(engine::Scene& scene);

// The shop over the whole canvas (hidden until opened).
ShopPanel* BuildShop(engine::Node* canvas);

// The reward panels over the whole canvas (hidden until viewed). Each has the counter of its
// currency at the top of the screen, where its icons fly.
ClaimCoinUI* BuildClaimCoinUI(engine::Node* canvas);
ClaimGemUI* BuildClaimGemUI(engine::Node* canvas);

// The shop offer, a card near the bottom of `screen` (hidden); `coinTarget` is where its coins fly.
OfferShop* BuildOfferShop(engine::Node* screen, engine::Node* coinTarget);

// Makes a counter of the look (Theme::MakeCounter) a button that opens the shop, with a "+" at its
// right end and a hit area at least a finger tall.
void MakeShopDoor(engine::Node* counter);

// A small "AD" badge at the upper right of `parent`, hidden; returns it.
engine::Node* MakeAdBadge(engine::Node* parent, engine::Vector2 at);

}  // namespace scenes
