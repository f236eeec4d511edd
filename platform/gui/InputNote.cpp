#include "platform/gui/InputNote.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

const char* const kNoteName = "InputNote";

std::chrono::milliseconds& noteTime()
{
    static std::chrono::milliseconds shown{4000};
    return shown;
}

// The window's note: a label in the colours of a tooltip that takes neither the focus nor the
// mouse, with the timer that hides it.
QLabel* noteIn(QWidget* window)
{
    if (QLabel* note = InputNoteOf(window))
        return note;
    auto* note = new QLabel(window);
    note->setObjectName(QString::fromLatin1(kNoteName));
    note->setFocusPolicy(Qt::NoFocus);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setTextFormat(Qt::PlainText);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    note->setFrameShape(QFrame::Box);
    note->setMargin(3);
    auto* hide = new QTimer(note);
    hide->setSingleShot(true);
    QObject::connect(hide, &QTimer::timeout, note, &QWidget::hide);
    return note;
}

}   // namespace

QLabel* InputNoteOf(const QWidget* window)
{
    return window ? window->findChild<QLabel*>(QString::fromLatin1(kNoteName), Qt::FindDirectChildrenOnly) : nullptr;
}

void HideInputNote(const QWidget* window)
{
    if (QLabel* note = InputNoteOf(window))
        note->hide();
}

std::chrono::milliseconds SetInputNoteTime(std::chrono::milliseconds shown) { return std::exchange(noteTime(), shown); }

void ShowInputNote(QWidget* beside, const QString& text)
{
    if (!beside)
        return;
    QWidget* window = beside->window();
    QLabel* note = noteIn(window);
    note->setText(text);
    note->adjustSize();
    const QRect control(beside->mapTo(window, QPoint(0, 0)), beside->size());
    constexpr int gap = 2;
    int y = control.top() - gap - note->height();
    if (y < 0)
        y = control.bottom() + 1 + gap;
    const int x = std::clamp(control.left(), 0, std::max(0, window->width() - note->width()));
    note->move(x, std::max(0, y));
    note->raise();
    note->show();
    note->findChild<QTimer*>()->start(noteTime());
}
