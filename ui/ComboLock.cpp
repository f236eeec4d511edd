/*
 * Locks a combo box against changes: a property marks the lock, and one shared filter installed on
 * locked boxes eats the mouse presses, wheel turns and keys that would change the box or open its
 * list. An editable box's line edit is also made read-only. Tab, Return, Escape and the modifier
 * keys always pass, so focus can still move.
 */
#include "ui/ComboLock.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

namespace {

const char kLocked[] = "Locked";

// Eats what would change a locked box; one filter serves every box.
class LockFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        auto* box = qobject_cast<QComboBox*>(obj);
        if (!box || !ComboLocked(box))
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
                return false;
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
                // In an editable box these keys only move the cursor in the read-only text, so
                // they pass. A non-editable box eats them.
                return !box->isEditable();   // cursor moves in the read-only text
            default:
                // A non-editable box eats every other key. An editable one eats keys that type
                // text and those that step or open the list: Up, Down, PageUp, PageDown and F4.
                return !box->isEditable() || !k->text().isEmpty() || k->key() == Qt::Key_Up ||
                       k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown ||
                       k->key() == Qt::Key_F4;
            }
        }
        default:
            return false;
        }
    }
};

LockFilter* Filter()
{
    // Never deleted, so boxes can keep the filter installed for the program's whole run.
    static LockFilter* filter = new LockFilter;   // lives as long as the program
    return filter;
}

}   // namespace

bool ComboLocked(const QComboBox* box) { return box->property(kLocked).toBool(); }

void SetComboLocked(QComboBox* box, bool locked)
{
    box->setProperty(kLocked, locked);
    // Removing first means the filter is installed at most once, even when a box is locked twice.
    box->removeEventFilter(Filter());
    if (locked)
        box->installEventFilter(Filter());
    if (QLineEdit* edit = box->lineEdit())
        edit->setReadOnly(locked);
}
