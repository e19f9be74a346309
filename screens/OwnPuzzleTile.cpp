/*
 * Fills one tile from a puzzle's data. The copy kept in info_ supplies the id for the buttons'
 * callbacks and lets the list match a late thumbnail to its tile.
 */
#include "screens/OwnPuzzleTile.h"

#include "engine/core/Node.h"
#include "engine/text/Translate.h"

void OwnPuzzleTile::SetData(const OwnPuzzleInfo& info) {
    info_ = info;
    using engine::i18n::Format;
    using engine::i18n::Number;
    using engine::i18n::T;
    std::string state;
    switch (info.state) {
        case EOwnPuzzleState::fresh: state = T("New"); break;
        // The cast cuts off the fraction: a progress of 0.999 reads 99%, not 100%.
        case EOwnPuzzleState::started: state = Format("{0}% done", {Number(static_cast<int64_t>(info.progress * 100))}); break;
        case EOwnPuzzleState::finished: state = T("Finished"); break;
    }
    if (stateText) stateText->SetText(Format("{0} pieces · {1}", {Number(info.pieces), state}));
    if (progressSlider) progressSlider(info.state == EOwnPuzzleState::finished ? 1.0f : info.progress);
    if (finishedMark) finishedMark->SetActive(info.state == EOwnPuzzleState::finished);
    // A reused tile would otherwise show its former puzzle's picture until the new one is set.
    if (thumbnail) thumbnail->SetTexture(nullptr);
}
