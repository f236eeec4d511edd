/*
 * Builds a form controller with fixed back and fore colours for each control style, colours for
 * normal and focused captions, and 10-point caption fonts. Only after all of these are set is the
 * controller attached to the given form and the normal style applied to its controls. The caller
 * receives sole ownership of the controller.
 */
#include "ui/NewFrmCtrl.h"

#include "ui/cCtrls.h"
#include "ui/cFrmCtrl.h"

std::unique_ptr<cFrmCtrl> NewFrmCtrl(Form& form)
{
    auto ctrl = std::make_unique<cFrmCtrl>();
    ctrl->SetControlBackColor(kStyleNormal, 0xFFFFFF);
    ctrl->SetControlBackColor(kStyleToFill, 0xC0FFFF);
    ctrl->SetControlBackColor(kStyleReadOnly, 0x808080);
    ctrl->SetControlBackColor(kStyleNoTabStop, 0xC0C0C0);
    ctrl->SetControlForeColor(kStyleNormal, 0);
    ctrl->SetControlForeColor(kStyleToFill, 0);
    ctrl->SetControlForeColor(kStyleReadOnly, 0xFFFFFF);
    ctrl->SetControlForeColor(kStyleNoTabStop, 0);
    ctrl->SetCaptionForeColor(kCaptionNormal, 0);
    ctrl->SetCaptionBackColor(kCaptionNormal, kSysBtnFace);
    ctrl->SetCaptionForeColor(kCaptionFocus, 0x00FF00);
    ctrl->SetCaptionBackColor(kCaptionFocus, kSysBtnFace);
    ctrl->CaptionFontFocus->SetSize(10);
    ctrl->CaptionFontNormal->SetSize(10);
    ctrl->ControlForm(&form);
    ctrl->FormControlsStyle(kStyleNormal);
    return ctrl;
}
