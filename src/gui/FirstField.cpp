#include "gui/FirstField.h"

#include <QRadioButton>
#include <QWidget>

namespace vorn::platform {

namespace {

// A field: a control Tab stops at, other than the tab bar of a set of pages.
bool TakesTab(const QWidget* w, const QWidget* window) {
    return w->window() == window && !w->inherits("QTabBar") && (w->focusPolicy() & Qt::TabFocus) &&
           w->isEnabled() && w->isVisibleTo(window);
}

// An unchecked button of an exclusive group hands over to its checked neighbour: a Space on
// the first would otherwise change the choice the window opened with.
QWidget* CheckedNeighbour(QWidget* w) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (!radio || radio->isChecked() || !radio->autoExclusive() || !radio->parentWidget())
        return w;
    for (QRadioButton* other :
         radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (other->isChecked() && other->autoExclusive() && other->isEnabled())
            return other;
    }
    return w;
}

}  // namespace

QWidget* FirstField(QWidget* window) {
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (TakesTab(w, window))
            return CheckedNeighbour(w);
    }
    return nullptr;
}

void FocusFirstField(QWidget* window) {
    if (QWidget* first = FirstField(window))
        first->setFocus(Qt::TabFocusReason);
}

}  // namespace vorn::platform
