// The list of loaded windows in creation order.
#include "uitext/TranslateSelf.h"

#include <QPointer>
#include <QWidget>

namespace LoadedForms {
namespace {

// Keeps the loaded windows, oldest first, as guarded pointers that turn null when a window is
// destroyed. Register and All drop those null entries before they walk the list, so All returns
// only windows that still exist.
QList<QPointer<QWidget>>& Registry() {
    static QList<QPointer<QWidget>> s_forms;
    return s_forms;
}

void Prune() {
    Registry().removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
}

} // namespace

void Register(QWidget* window) {
    if (!window) return;
    Prune();
    for (const QPointer<QWidget>& w : Registry())
        if (w == window) return;
    Registry().append(window);
}

QList<QWidget*> All() {
    Prune();
    QList<QWidget*> forms;
    for (const QPointer<QWidget>& w : Registry())
        forms.append(w.data());
    return forms;
}

} // namespace LoadedForms
