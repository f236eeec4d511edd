#pragma once
// The progress window as the engine sees it: the engine's EngineProgress calls passed on to the
// one frmProgress the main window opens for a computation (the step text, both bars, the cancel
// flag, the window events), so the window itself knows nothing of the engine.
#include "engine/EngineProgress.h"
#include "ui/frmProgress.h"

class WindowProgress final : public EngineProgress {
public:
    explicit WindowProgress(frmProgress& window) : window_(window) {}

    void setStepText(const QString& text) override { window_.setStepText(text); }
    void setProgress1Max(int32_t max) override { window_.setProProgress1MaxValue(max); }
    void setProgress2Max(int32_t max) override { window_.setProProgress2MaxValue(max); }
    void updateProgress1(int32_t value) override { window_.UpdateProgress1(value); }
    void updateProgress2(int32_t value) override { window_.UpdateProgress2(value); }
    bool cancel() const override { return window_.proCancel(); }
    void setCancel(bool value) override { window_.setProCancel(value); }
    void pumpEvents() override { window_.pumpEvents(); }

private:
    frmProgress& window_;
};
