/*
 * Keeps the controller's wrappers, each filed under its control's key with case ignored, and
 * passes every data, style, colour and font operation on to them. ControlForm is the entry point.
 * It binds the form's key events, wraps each control, links caption labels by the name after the
 * prefix, and then captures every wrapper's starting state. Labels that no wrapper claims are
 * gathered by RestCaptionControl and get caption colours, fonts and back style applied directly.
 * The colour tables are indexed by style number and checked on each read and write.
 * TerminateControls, which the destructor also runs, deletes the wrappers and drops the fonts,
 * captions and form bindings.
 */
#include "ui/cFrmCtrl.h"

#include "platform/gui/Colors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Form.h"
#include "platform/gui/GuiSetup.h"
#include "platform/gui/Handler.h"
#include "ui/FormControls.h"
#include "ui/cCtrls.h"

#include <QLabel>

namespace {

// A name from its 4th character on: the part after the type prefix.
QString NameBody(const QString& name) { return name.size() > 3 ? name.mid(3) : QString(); }

}   // namespace

// The four fonts and the colour tables get their starting values only here.
cFrmCtrl::cFrmCtrl() { InitDefaults(); }

cFrmCtrl::~cFrmCtrl()
{
    // Any exception from TerminateControls is swallowed so that none leaves the destructor.
    try {
        TerminateControls();
    } catch (...) {   // a controller going away leaves its controls as they are
    }
}

void cFrmCtrl::InitDefaults()
{
    EnterKeyMove = true;
    ClearKey = vbKeyF4;
    DefaultKey = vbKeyF4;
    // These are four separate font objects of one face at size 9, so changing one (say the focus
    // caption font) leaves the other three as they are.
    const QString font = QString::fromUtf16(kFontPGothic);
    ButtonFontNormal = std::make_unique<StdFont>(font, 9, true);
    ButtonFontFocus = std::make_unique<StdFont>(font, 9, true);
    CaptionFontNormal = std::make_unique<StdFont>(font, 9, true);
    CaptionFontFocus = std::make_unique<StdFont>(font, 9, true);
    // The index is the style number: 0 default, 1 normal, 2 no Tab stop, 3 read-only, 4 to fill
    // in. Entries 0 and 1 are equal, and only the fill-in entry is a literal colour rather than a
    // system one.
    controlBack_ = {kSysWindow, kSysWindow, kSys3DLight, kSysBtnShadow, 0x0081FFFFu};
    controlFore_ = {kSysWindowText, kSysWindowText, kSysWindowText, kSysWindow, kSysWindowText};
    captionBack_ = {kSysBtnFace, kSysBtnFace, kSysBtnFace, kSysBtnFace};
    // Caption indexes follow CaptionStyle: 1 normal, 2 focus, 3 error. Index 0 repeats the normal
    // entry.
    captionFore_ = {kSysWindowText, kSysWindowText, 0x00008000u, 0x000000FFu};
    allowCaptionColor_ = false;
    allowButtonFont_ = false;
    captionClickSetFocus_ = false;
    formCheckBoxColor_ = 1;
}

// --- the wrapper collection -------------------------------------------------------------------

int cFrmCtrl::Find(const QString& key) const
{
    // This is a linear search. A wrapper whose control was destroyed has a null Control() and so
    // can never match.
    for (int i = 0; i < ctrls_.size(); ++i)
        if (ctrls_[i]->Control() && ControlKey(ctrls_[i]->Control()).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool cFrmCtrl::Add(std::unique_ptr<cCtrls> wrapper)
{
    // A null wrapper, a wrapper with no control, or a key already filed is refused, and the
    // unique_ptr then destroys the wrapper on return.
    if (!wrapper || !wrapper->Control() || Find(ControlKey(wrapper->Control())) >= 0)
        return false;
    // release hands ownership to ctrls_, whose raw pointers are deleted only by the Remove
    // overloads, RemoveControl and TerminateControls.
    ctrls_.append(wrapper.release());
    return true;
}

void cFrmCtrl::Remove(int position)
{
    if (position < 0 || position >= ctrls_.size())
        throw VbError::SubscriptOutOfRange();
    // takeAt takes the pointer out of the list before delete, so the list never holds a pointer to
    // a wrapper being destroyed.
    delete ctrls_.takeAt(position);
}

void cFrmCtrl::Remove(const QString& key)
{
    const int i = Find(key);
    if (i < 0)
        throw VbError::InvalidCall();
    delete ctrls_.takeAt(i);
}

void cFrmCtrl::AddControl(QWidget* control)
{
    auto wrapper = std::make_unique<cCtrls>();
    // For an unsupported type, SetControl leaves Control() null, and such a control is skipped
    // without error.
    wrapper->SetControl(control);
    if (!wrapper->Control())
        return;
    cCtrls* w = wrapper.get();
    // Owner is set only when Add succeeds, and w stays valid because the list now owns the object.
    // On a duplicate key the wrapper is already destroyed and w is not touched.
    if (Add(std::move(wrapper)))
        w->Owner = this;
}

void cFrmCtrl::RemoveControl(QWidget* control)
{
    if (!control)
        return;
    // Unlike Remove, this ignores an unregistered control instead of throwing.
    const int i = Find(ControlKey(control));
    if (i >= 0)
        delete ctrls_.takeAt(i);
}

cCtrls* cFrmCtrl::Item(int position) const
{
    if (position < 0 || position >= ctrls_.size())
        throw VbError::SubscriptOutOfRange();
    return ctrls_[position];
}

cCtrls* cFrmCtrl::Item(const QString& key) const
{
    const int i = Find(key);
    if (i < 0)
        throw VbError::InvalidCall();
    return ctrls_[i];
}

cCtrls* cFrmCtrl::ControlItem(const QWidget* control) const
{
    const int i = control ? Find(ControlKey(control)) : -1;
    return i >= 0 ? ctrls_[i] : nullptr;
}

// --- data -------------------------------------------------------------------------------------

void cFrmCtrl::DataClear()
{
    for (cCtrls* w : ctrls_)
        w->DataClear();
}

void cFrmCtrl::DataDefault()
{
    for (cCtrls* w : ctrls_)
        w->DataDefault();
}

void cFrmCtrl::FlagClear()
{
    for (cCtrls* w : ctrls_)
        w->Changed = false;
}

void cFrmCtrl::GetDefault()
{
    for (cCtrls* w : ctrls_)
        w->GetDefault();
}

void cFrmCtrl::GetDataDefault()
{
    for (cCtrls* w : ctrls_)
        w->GetDataDefault();
}

bool cFrmCtrl::DataChanged() const
{
    // Returns at the first changed wrapper. An empty collection reports no change.
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->Changed)
            return true;
    return false;
}

// --- captions and the form --------------------------------------------------------------------

bool cFrmCtrl::LinkCaption(QWidget* control)
{
    // Only a QLabel whose type name is also Label qualifies. The first wrapper whose name has the
    // same body takes it: labReport and cmbReport both give Report. Names of three characters or
    // fewer give an empty body and match each other.
    auto* label = qobject_cast<QLabel*>(control);
    if (!label || TypeName(control) != QLatin1String("Label"))
        return false;
    const QString body = NameBody(label->objectName());
    for (cCtrls* w : ctrls_)
        if (w->Control() && NameBody(w->Control()->objectName()) == body) {
            w->SetCaption(label);
            return true;
        }
    return false;
}

void cFrmCtrl::ControlForm(Form* form)
{
    // The old connections are dropped first, so calling this again never delivers keys twice. A
    // null form only unbinds.
    for (const QMetaObject::Connection& c : formConnections_)
        disconnect(c);
    formConnections_.clear();
    form_ = form;
    if (!form)
        return;
    formConnections_ << connect(form, &Form::KeyDown, this, &cFrmCtrl::pweForm_KeyDown);
    formConnections_ << connect(form, &Form::KeyUp, this, &cFrmCtrl::pweForm_KeyUp);
    // Every control is wrapped before any caption is linked, so a label can find a control listed
    // after it. GetDefault then runs once all links exist.
    const QList<QWidget*> controls = form->controls();
    for (QWidget* c : controls)
        AddControl(c);
    for (QWidget* c : controls)
        LinkCaption(c);
    GetDefault();
}

int cFrmCtrl::FindCaption(const QString& key) const
{
    for (int i = 0; i < captions_.size(); ++i)
        if (captions_[i] && ControlKey(captions_[i]).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void cFrmCtrl::AddFormCaption(QLabel* label)
{
    // A label whose key is already listed is not added again, which is why RestCaptionControl can
    // be rerun without adding duplicates.
    if (label && FindCaption(ControlKey(label)) < 0)
        captions_.append(label);
}

void cFrmCtrl::RemoveFormCaption(QLabel* label)
{
    const int i = label ? FindCaption(ControlKey(label)) : -1;
    if (i >= 0)
        captions_.removeAt(i);
}

QList<QLabel*> cFrmCtrl::FormCaptions() const
{
    QList<QLabel*> out;
    // Labels destroyed since they were added leave null pointers; those are skipped here but stay
    // in captions_.
    for (const QPointer<QLabel>& l : captions_)
        if (l)
            out.append(l);
    return out;
}

void cFrmCtrl::RestCaptionControl()
{
    if (!form_)
        return;
    for (QWidget* c : form_->controls()) {
        auto* label = qobject_cast<QLabel*>(c);
        if (!label || TypeName(c) != QLatin1String("Label"))
            continue;
        // A label counts as linked when some wrapper's caption has the same object name, compared
        // exactly.
        bool linked = false;
        for (cCtrls* w : ctrls_)
            if (w->Caption() && w->Caption()->objectName() == label->objectName()) {
                linked = true;
                break;
            }
        if (!linked)
            AddFormCaption(label);
    }
}

// --- colour tables and fonts ------------------------------------------------------------------

namespace {
template <size_t N>
uint32_t& Entry(std::array<uint32_t, N>& table, int32_t index)
{
    // N bounds the index: 0..4 for the control tables and 0..3 for the caption tables.
    // CaptionBackColor(4), for example, throws SubscriptOutOfRange.
    if (index < 0 || index >= int32_t(N))
        throw VbError::SubscriptOutOfRange();
    return table[size_t(index)];
}
template <size_t N>
uint32_t Entry(const std::array<uint32_t, N>& table, int32_t index)
{
    // The const_cast lets the const lookup share the checked one; the table is only read through
    // it.
    return Entry(const_cast<std::array<uint32_t, N>&>(table), index);
}
}   // namespace

uint32_t cFrmCtrl::ControlBackColor(int32_t i) const { return Entry(controlBack_, i); }
void cFrmCtrl::SetControlBackColor(int32_t i, uint32_t c) { Entry(controlBack_, i) = c; }
uint32_t cFrmCtrl::ControlForeColor(int32_t i) const { return Entry(controlFore_, i); }
void cFrmCtrl::SetControlForeColor(int32_t i, uint32_t c) { Entry(controlFore_, i) = c; }
uint32_t cFrmCtrl::CaptionBackColor(int32_t i) const { return Entry(captionBack_, i); }
void cFrmCtrl::SetCaptionBackColor(int32_t i, uint32_t c) { Entry(captionBack_, i) = c; }
uint32_t cFrmCtrl::CaptionForeColor(int32_t i) const { return Entry(captionFore_, i); }
void cFrmCtrl::SetCaptionForeColor(int32_t i, uint32_t c) { Entry(captionFore_, i) = c; }

StdFont* cFrmCtrl::CaptionFont(int32_t style) const
{
    // Styles 2 and 3 share the focus font, and any other number, including 0, gets the normal one.
    // Both return null after TerminateControls.
    return style == kCaptionFocus || style == kCaptionError ? CaptionFontFocus.get() : CaptionFontNormal.get();
}

StdFont* cFrmCtrl::ButtonFont(int32_t style) const
{
    return style == kCaptionFocus || style == kCaptionError ? ButtonFontFocus.get() : ButtonFontNormal.get();
}

// --- styles for all wrappers ------------------------------------------------------------------

void cFrmCtrl::FormControlsDefaultStyle(int32_t style)
{
    // Each wrapper first stores the style as its default and then takes it at once.
    for (cCtrls* w : ctrls_)
        w->DefaultStyle = style;
    FormControlsStyle(style);
}

void cFrmCtrl::FormControlsStyle(int32_t style)
{
    for (cCtrls* w : ctrls_)
        w->SetStyle(style);
}

void cFrmCtrl::FormControlsColor(int32_t style)
{
    for (cCtrls* w : ctrls_)
        w->ControlColor(style);
}

void cFrmCtrl::FormCaptionsColor(int32_t style)
{
    // Wrappers colour their own captions. Stand-alone labels have no wrapper, so the table entries
    // are written to them here.
    for (cCtrls* w : ctrls_)
        w->CaptionColor(style);
    for (QLabel* label : FormCaptions()) {
        SetBackColor(label, CaptionBackColor(style));
        SetForeColor(label, CaptionForeColor(style));
        label->update();
    }
}

void cFrmCtrl::FormCaptionsFont(int32_t style)
{
    for (cCtrls* w : ctrls_)
        w->CaptionFont(style);
    for (QLabel* label : FormCaptions()) {
        // The font can be null after TerminateControls, and then the label keeps its font.
        if (StdFont* font = CaptionFont(style))
            font->ApplyTo(label);
        label->update();
    }
}

void cFrmCtrl::FormButtonsFont(int32_t style)
{
    for (cCtrls* w : ctrls_)
        w->ButtonFont(style);
}

void cFrmCtrl::SetFormCheckBoxColor(int32_t mode)
{
    // The mode is stored so that FormCheckBoxColor reads it back, as well as being pushed to every
    // wrapper.
    formCheckBoxColor_ = mode;
    for (cCtrls* w : ctrls_)
        w->SetCheckBoxColor(mode);
}

void cFrmCtrl::SetAllowRangeFilter(bool on)
{
    for (cCtrls* w : ctrls_)
        w->AllowRangeFilter = on;
}

void cFrmCtrl::SetAllowRangeError(bool on)
{
    for (cCtrls* w : ctrls_)
        w->AllowRangeError = on;
}

void cFrmCtrl::SetCaptionBackVisible(bool visible)
{
    for (cCtrls* w : ctrls_)
        w->SetCaptionBackVisible(visible);
    for (QLabel* label : FormCaptions()) {
        // Hiding the back makes each stand-alone label transparent instead of opaque.
        SetBackStyle(label, visible ? vbOpaque : vbTransparent);
        label->update();
    }
}

void cFrmCtrl::SetCaptionClickSetFocus(bool on)
{
    for (cCtrls* w : ctrls_)
        w->CaptionClickSetFocus = on;
    // Stored for reading back; wrappers added later keep their own value.
    captionClickSetFocus_ = on;
}

void cFrmCtrl::ControlsDefaultStyle(const QString& typeName, int32_t style)
{
    // The type name is matched with case counted, unlike the keys.
    for (cCtrls* w : ctrls_)
        if (TypeName(w->Control()) == typeName)
            w->DefaultStyle = style;
    ControlsStyle(typeName, style);
}

void cFrmCtrl::ControlsStyle(const QString& typeName, int32_t style)
{
    for (cCtrls* w : ctrls_)
        if (TypeName(w->Control()) == typeName)
            w->SetStyle(style);
}

void cFrmCtrl::ControlsColor(const QString& typeName, int32_t style)
{
    for (cCtrls* w : ctrls_)
        if (TypeName(w->Control()) == typeName)
            w->ControlColor(style);
}

// --- the end ----------------------------------------------------------------------------------

void cFrmCtrl::TerminateControls()
{
    // Removing from the end keeps each index in range, so Remove never throws here.
    while (!ctrls_.isEmpty())
        Remove(int(ctrls_.size()) - 1);
    for (const QMetaObject::Connection& c : formConnections_)
        disconnect(c);
    formConnections_.clear();
    // Until new fonts are assigned, CaptionFont and ButtonFont return null.
    ButtonFontNormal.reset();
    ButtonFontFocus.reset();
    CaptionFontNormal.reset();
    CaptionFontFocus.reset();
    // The stand-alone labels are not owned, so they are only forgotten, not deleted.
    captions_.clear();
}
