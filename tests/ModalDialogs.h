// Drives a modal window while its own loop runs: the action runs once the window of that
// class is the active modal window and visible. An action may arrange the next window
// (a dialog the first one opens) before pressing the button that opens it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <type_traits>

namespace TestSupport {

template <typename Form> void WhenModalShows(std::function<void(Form*)> action) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, action, tries] {
        // A window that never comes leaves the test to fail on what it checks, not to hang
        // on a later window it was not meant for.
        if (++*tries > 1000) {
            poll->deleteLater();
            poll->stop();
            return;
        }
        QPointer<Form> form = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action(form);
        // A check that failed inside leaves the dialog up: end it, so the test can report.
        if constexpr (std::is_base_of_v<QDialog, Form>)
            if (QTest::currentTestFailed() && form && form->isVisible()) form->reject();
    });
    poll->start();
}

// Presses the button as the author does: a check box on its box, a button anywhere.
inline void Press(QAbstractButton* button) {
    if (qobject_cast<QCheckBox*>(button))
        button->click();
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// The menu item chosen with the mouse: the menu's title on the menu bar, each submenu on
// the way, then the item.
inline void ChooseWithMouse(QMainWindow* window, const QList<QMenu*>& menus, QAction* item) {
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(menus.first()->menuAction()).center());
    QTRY_VERIFY(menus.first()->isVisible());
    for (int i = 1; i < menus.size(); ++i) {
        QMenu* parent = menus.at(i - 1);
        const QPoint at = parent->actionGeometry(menus.at(i)->menuAction()).center();
        QTest::mouseMove(parent, at);
        QTest::mouseClick(parent, Qt::LeftButton, {}, at);
        QTRY_VERIFY(menus.at(i)->isVisible());
    }
    QMenu* last = menus.last();
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    QTest::mouseClick(last, Qt::LeftButton, {}, last->actionGeometry(item).center());
}

} // namespace TestSupport
