/*
 * Play and Stop both kill the tween held in the field, so a repeated Play replaces the running
 * slide instead of adding a second.
 */
#include "board/Hand.h"

#include "engine/tween/NodeTweens.h"

void Hand::Play(engine::Vector2 from, engine::Vector2 to) {
    engine::Node* node = GetNode();
    node->SetPosition(from);
    node->SetActive(true);
    engine::KillTween(tweener);
    tweener = engine::tweens::Move(node, to, kSlideSeconds).SetLoops(kSlides, engine::LoopType::restart);
    if (moveAC) tweener.SetEase(moveAC);
}

void Hand::Stop() {
    engine::KillTween(tweener);
    GetNode()->SetActive(false);
}
