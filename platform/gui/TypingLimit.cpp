/*
 * LimitTyping attaches a filter, owned by the edit, that checks each typed key or input-method
 * commit against the owner's `fits` using the text the edit would then hold. A key that does not
 * fit is swallowed, so the edit never sees it. A commit is cut to its longest fitting prefix and
 * passed on. `refused` runs whenever input is cut short.
 */
#include "platform/gui/TypingLimit.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

namespace {

// The edit's text with `typed` in place of its selection (at the cursor when none).
QString textWith(const QLineEdit& edit, const QString& typed)
{
    QString text = edit.text();
    if (edit.hasSelectedText())
        text.replace(edit.selectionStart(), edit.selectedText().size(), typed);
    else
        text.insert(edit.cursorPosition(), typed);
    return text;
}

class TypingLimitFilter : public QObject {
public:
    TypingLimitFilter(QLineEdit* edit, std::function<bool(const QString&)> fits, std::function<void()> refused)
        : QObject(edit), fits_(std::move(fits)), refused_(std::move(refused))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            return false;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString typed = k->text();
            // Modified shortcuts, keys with no text and non-printing characters such as Backspace
            // pass through unchecked.
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || typed.isEmpty() ||
                !typed[0].isPrint() || fits_(textWith(*edit, typed)))
                return false;
            refused_();
            // Returning true consumes the key, so the edit's text and cursor stay as they were.
            return true;
        }
        if (e->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(e);
            const QString commit = im->commitString();
            qsizetype fitting = commit.size();
            // Drops characters from the end until the rest fits: for the commit "123" where only
            // "12" fits, fitting goes from 3 to 2. At 0 the loop stops without calling fits on the
            // empty text.
            while (fitting > 0 && !fits_(textWith(*edit, commit.left(fitting))))
                --fitting;
            if (fitting < commit.size()) {
                im->setCommitString(commit.left(fitting), im->replacementStart(), im->replacementLength());
                refused_();
            }
        }
        // False even after trimming, so the shortened commit still reaches the edit.
        return false;
    }

private:
    std::function<bool(const QString&)> fits_;
    std::function<void()> refused_;
};

}   // namespace

void LimitTyping(QLineEdit* edit, std::function<bool(const QString& text)> fits, std::function<void()> refused)
{
    if (edit)
        edit->installEventFilter(new TypingLimitFilter(edit, std::move(fits), std::move(refused)));
}
