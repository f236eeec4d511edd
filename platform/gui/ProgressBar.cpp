/*
 * Holds a progress value and maximum, checking each on assignment, and draws the share between
 * them with the platform style's progress bar.
 */
#include "platform/gui/ProgressBar.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Handler.h"

#include <QPainter>
#include <QStyleOptionProgressBar>
#include <cmath>

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) { MarkControl(this, QStringLiteral("ProgressBar")); }

void ProgressBar::setValue(float value)
{
    // The negated comparison also refuses NaN.
    if (!(value >= 0.0f) || value > max_)
        throw VbError::InvalidPropertyValue();
    value_ = value;
    update();
}

void ProgressBar::setMax(float max)
{
    if (!(max > 0.0f))
        throw VbError::InvalidPropertyValue();
    max_ = max;
    update();
}

// Capped at 1 for a maximum lowered below the value.
double ProgressBar::fraction() const { return std::min(1.0, double(value_) / double(max_)); }

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionProgressBar opt;
    opt.initFrom(this);
    opt.minimum = 0;
    // A scale of 0 to 10000 keeps fractional progress: 33.3 of 100 gives 3330.
    opt.maximum = 10000;
    opt.progress = int(std::lround(fraction() * 10000.0));
    opt.textVisible = false;
    opt.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_ProgressBar, &opt, &p, this);
}
