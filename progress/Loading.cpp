#include "progress/Loading.h"

#include "progress/CatalogueReader.h"

void Loading::OnDestroy() { CatalogueReader::Withdraw(offeredCatalogue); }

void Loading::LoadLevel(int scene) { StartRoutine(LoadAsyncGame(scene)); }

engine::Routine Loading::LoadAsyncGame(int scene) {
    operation_ = engine::Application::Current()->LoadSceneAsync(scene);
    if (!operation_) co_return;
    // Checked in the frame the load starts too, so a load that is already ready goes on at once.
    for (;;) {
        if (operation_->isDone()) co_return;
        if (operation_->progress() == 0.9f) operation_->allowSceneActivation = true;
        co_await engine::NextFrame{};
    }
}
