/*
 * Shows a label in the parent from construction until clear or destruction. It is either a framed,
 * centred box or a transparent text area at a given rectangle. A null parent creates no label, and
 * setStep then does nothing. label_ is a QPointer, so if the parent has already destroyed the
 * label, it reads null and the later delete does nothing.
 */
#include "ui/WaitNotice.h"

#include "platform/gui/Colors.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Label.h"
#include "ui/ControlFactory.h"

namespace {
constexpr uint32_t kProgressGreen = 0xC0FFC0;   // the progress window's ground
constexpr int kBoxMargin = 10;
}   // namespace

WaitNotice::WaitNotice(QWidget* parent, const QRect& where, const QString& text) : text_(text)
{
    if (!parent)
        return;
    label_ = NewControl<Label>(parent, "labWait", where, text);
    label_->setFont(WindowFont(true));
    // Mouse clicks pass through the label to whatever lies beneath it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (where.isEmpty()) {
        // A box of its own, readable over whatever the parent shows.
        label_->setAlignment(Qt::AlignCenter);
        label_->setFrameShape(QFrame::Box);
        label_->setMargin(kBoxMargin);
        label_->setBackgroundRole(QPalette::Window);   // not the role of a grid's viewport
        SetBackColor(label_, kProgressGreen);
        SetBackStyle(label_, vbOpaque);
        // The label is sized to its text before centring, because centring uses the label's own
        // rectangle.
        label_->resize(label_->sizeHint());
        label_->move(parent->rect().center() - label_->rect().center());
    } else {
        label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label_->setWordWrap(true);
        SetBackStyle(label_, vbTransparent);
    }
    label_->show();
}

WaitNotice::~WaitNotice() { delete label_; }

void WaitNotice::setStep(const QString& line)
{
    // The text is built from the original text each time, so a new step replaces the previous line
    // instead of adding another.
    if (label_)
        label_->setText(text_ + QLatin1Char('\n') + line);
}

void WaitNotice::clear() { delete label_; }
