// Opens the outside pages the game links to: its store page (where a player rates it), the maker's
// pages on two social networks and the maker's list of games in the store. The addresses are
// settings of the deployment; pages open with the system's opener.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace QuarvelMobileAds {

class CommunityController : public engine::Component {
public:
    std::string url;  // the game's store page; taken from urlAndroid when the component first runs
    std::string urlAndroid, urlIOS, urlFacebook, urlInstagram, urlWebsite, urlMoregames;

    // Fills the addresses from the deployment settings of the run.
    void Awake() override;
    void Start() override;

    void RateGame();
    void OpenStoreGame();
    void VisitGame();
    void OpenFacebook();
    void OpenInstagram();
    void OpenMoreGames();
    void ShareGame() {}
    // Waits for the end of the frame and ends; nothing is taken or shared.
    engine::Routine TakeSSAndShare();

private:
    static void open(const std::string& address);
};

}  // namespace QuarvelMobileAds
