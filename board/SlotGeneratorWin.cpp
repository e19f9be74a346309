// The win sequence: the pieces and the board fade while the finished picture, its frame and the star
// display appear, a shine sweeps the picture, then the coin collection or the finish row. And the
// star award the coin collection asks for.
#include "board/BoardSounds.h"
#include "board/SlotGenerator.h"
#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/Motion.h"

namespace {

// In seconds. winning() gives the same value to the pieces' Hide and, through viewFinalPicture, to
// the board fade, so change both by changing this.
constexpr float kCrossFade = 1;
constexpr float kShineSeconds = 0.75f;
constexpr float kShineEndX = 1700;
constexpr int kFinishHeightTall = 470;
constexpr float kStarFadeIn = 0.15f, kStarPop = 0.5f, kStarFlight = 0.5f;

bool ownPuzzle() {
    // Without a GameManager the puzzle counts as an ordinary one, so the star display fades in.
    GameManager* gm = GameManager::instance();
    return gm && gm->lastPlayMode() == EGameMode::own_puzzle;
}

bool tallScreen() {
    GameManager* gm = GameManager::instance();
    // The fallback of 16:9 is about 1.78, above the limit of 1.7, so a missing GameManager selects
    // the tall layout.
    return (gm ? gm->screenRatio() : 16.0f / 9.0f) > 1.7f;
}

}  // namespace

void SlotGenerator::winning() {
    if (groupGenerator) groupGenerator->Hide(kCrossFade);
    if (ruleText) ruleText->GetNode()->SetActive(false);
    viewFinalPicture();
}

// Runs three stages in a chain: the board fade, the shine, then the coin collection or finish row.
// A stage whose object is missing passes straight on to the next, so the screen still reaches its
// ending. Each callback tests its Ref first, because the component may be gone when a tween
// reports back.
void SlotGenerator::viewFinalPicture() {
    BoardSounds::PlayVictory();
    engine::Ref<SlotGenerator> self(this);
    auto afterShine = [self] {
        if (!self) return;
        if (self->getReward && self->coinCollect)
            self->coinCollect->Play();
        else if (self->finishBtns)
            self->finishBtns->Open(tallScreen() ? kFinishHeightTall : self->finishHeight2);
    };
    auto afterFade = [self, afterShine] {
        if (!self) return;
        // The back button was faded along with the board; switching its node off now also keeps it
        // from taking touches.
        if (self->backBtn) self->backBtn->GetNode()->SetActive(false);
        if (self->playBtns) self->playBtns->Close(nullptr);
        if (!self->lightEffect) {
            afterShine();
            return;
        }
        // A shine left from an earlier win would move the same node, so it is stopped before its
        // handle is overwritten.
        engine::KillTween(self->shineTween_);
        self->shineTween_ =
            engine::tweens::LocalMoveX(self->lightEffect.get(), kShineEndX, kShineSeconds).OnComplete(afterShine);
    };
    engine::KillTween(boardFade_);
    if (!slotGroup) {
        afterFade();
        return;
    }
    boardFade_ = engine::tweens::Fade(slotGroup.get(), 0, kCrossFade)
                     .SetEase(engine::Ease::InQuad)
                     .OnUpdate([self] {
                         if (!self || !self->slotGroup) return;
                         // The board's eased alpha drives everything else, which keeps the
                         // cross-fade in step without further tweens: at 0.25 the picture and
                         // frame stand at 0.75 and the back button at 0.25.
                         const float a = self->slotGroup->Alpha();
                         const engine::Color shown = self->tColor.WithAlpha(1 - a);
                         if (self->picture) self->picture->SetColor(shown);
                         if (self->pictureFrame) self->pictureFrame->SetColor(shown);
                         // An own puzzle earns no star: its picture shows without one.
                         if (self->starGroup) self->starGroup->SetAlpha(ownPuzzle() ? 0 : 1 - a);
                         if (self->backBtnGroup) self->backBtnGroup->SetAlpha(a);
                     })
                     .OnComplete(afterFade);
}

// The callback runs once the star has landed. If there is no star image or no goal to fly to, that
// happens before this method returns.
void SlotGenerator::AddStar(std::function<void()> callback) {
    BoardSounds::Play(starAppearClip);
    engine::Ref<SlotGenerator> owner(this);
    auto land = [owner, callback] {
        DataManager* dm = DataManager::instance();
        // A star counted in starsInFlight_ is already stored, so it is only landed and taken off
        // the count, leaving landStars the rest. With none counted, AddStar enters it instead.
        if (owner && owner->starsInFlight_ > 0) {
            --owner->starsInFlight_;
            if (dm) dm->Land(ECurrency::star, 1);
        } else if (dm) {
            dm->AddStar(1);
        }
        if (callback) callback();
    };
    engine::Image* star = starFlyImage.get();
    engine::Node* goal = starGroup && starGroup->GetNode()->ChildCount() > 0 ? starGroup->GetNode()->Child(0) : nullptr;
    if (!star || !goal) {
        BoardSounds::Play(addStarClip);
        land();
        return;
    }
    engine::Node* node = star->GetNode();
    // The one star image is reused for every award, so both of its tweens must stop before its
    // position, colour and scale are reset.
    engine::KillTween(starFade_);
    engine::KillTween(starTween_);
    node->SetLocalPosition({0, 0});
    star->SetColor(tColor.WithAlpha(0));
    node->SetActive(true);
    starFade_ = engine::tweens::Fade(star, 1, kStarFadeIn);
    node->SetLocalScale(0);
    engine::Ref<SlotGenerator> self(this);
    engine::Ref<engine::Node> starNode(node), goalNode(goal);
    starTween_ = Motion::Scale(node, 1, kStarPop, engine::Ease::OutBounce)
                     .OnComplete([self, starNode, goalNode, land] {
                         if (!self || !starNode) return;
                         // The goal's position is read after the pop, so a goal that has moved
                         // meanwhile is still hit. If the goal is gone, the star stays in place
                         // for the flight time and then lands.
                         engine::Vector2 target = goalNode ? goalNode->Position() : starNode->Position();
                         // The flight takes over the handle of the finished pop, so the KillTween
                         // in a later AddStar stops whichever of the two is running.
                         self->starTween_ = engine::tweens::Move(starNode.get(), target, kStarFlight)
                                                .SetEase(engine::Ease::InQuad)
                                                .OnComplete([self, starNode, land] {
                                                    if (starNode) starNode->SetActive(false);
                                                    if (self) BoardSounds::Play(self->addStarClip);
                                                    land();
                                                });
                     });
}

void SlotGenerator::landStars() {
    // A star still on its way when the screen is reset: it is already stored, so it simply arrives.
    if (starsInFlight_ <= 0) return;
    // All outstanding stars land in one call: with 2 in flight, Land receives 2.
    if (DataManager* dm = DataManager::instance()) dm->Land(ECurrency::star, starsInFlight_);
    starsInFlight_ = 0;
}
