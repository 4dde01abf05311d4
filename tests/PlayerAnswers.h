// A student answering the question pages of the lesson book (LessonFixture.h) in a lesson
// player, with the mouse and the keyboard on the browser view: what to do on each page,
// right and wrong, and the grade, the text and the page each answer leads to.
#pragma once

#include "WebTestPage.h"

#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QVariantList>
#include <QVector>
#include <QWebEngineView>

namespace PlayerAnswers {

struct Attempt {
    const char* page;
    const char* label;
    QStringList steps; // "click <selector>", "type <text>", "key <Return|Home|Down|Tab>"
    const char* grade; // the feedback's grade, or "" when the page shows no feedback
    const char* text;  // what the feedback (or the element named by "<selector>|") says
    const char* after; // the page Continue leads to, or "" when the test stays
    // The players' score of the pages scored in Totals after the attempt, "right/answered".
    const char* score = nullptr;
};

// Each page is answered wrong, then right from a fresh start.
inline const QVector<Attempt>& attempts() {
    static const QVector<Attempt> table = {
        {"Choose",
         "wrong",
         {"click #orva-choice-1", "click #orva-check"},
         "WRONG",
         "Too short.",
         "",
         "0/1"},
        {"Choose",
         "right",
         {"click #orva-choice-2", "click #orva-check"},
         "RIGHT",
         "Yes, the Nile.Rivers vary.",
         "Done",
         "1/1"},
        {"Buttons", "wrong", {"click #orva-choice-2"}, "WRONG", "Wrong.", "", "1/2"},
        {"Buttons", "right", {"click #orva-choice-1"}, "RIGHT", "Right.", "", "2/2"},
        {"Multi", "wrong", {"click #orva-choice-2-1"}, "WRONG", "They sink.", ""},
        {"Multi", "right", {"click #orva-choice-1-1"}, "RIGHT", "It does.", ""},
        {"Checks",
         "hints",
         {"click #orva-hint", "click #orva-hint"},
         "",
         "#orva-hints|Hint 1:Snow is cold.Hint 2:Both are wet.",
         ""},
        {"Checks", "wrong", {"click #orva-cell-1-1", "click #orva-check"}, "WRONG", "Not yet.", ""},
        {"Checks",
         "right",
         {"click #orva-cell-1-1", "click #orva-cell-2-1", "click #orva-cell-2-2",
          "click #orva-check"},
         "RIGHT",
         "All right.",
         ""},
        {"Radio", "wrong", {"click #orva-check"}, "WRONG", "No.", ""},
        {"Radio", "right", {"click #orva-cell-1-1", "click #orva-check"}, "RIGHT", "Yes.", ""},
        {"Set",
         "wrong",
         {"click #orva-check"},
         "WRONG",
         "Not all of your choices are right yet: read the notes beside them.",
         ""},
        {"Set", "right", {"click #orva-check-1", "click #orva-check"}, "RIGHT", "Well done.", ""},
        // A list is chosen from with the keys, reached with Tab from a click beside it.
        {"Match",
         "wrong",
         {"click .orva-kind-mp tr:nth-child(1) td", "key Tab", "key Down",
          "click .orva-kind-mp tr:nth-child(2) td", "key Tab", "key Down",
          "click .orva-kind-mp tr:nth-child(3) td", "key Tab", "key Down", "click #orva-check"},
         "WRONG",
         "Mismatched.",
         ""},
        {"Match",
         "right",
         {"click .orva-kind-mp tr:nth-child(1) td", "key Tab", "key Down",
          "click .orva-kind-mp tr:nth-child(2) td", "key Tab", "key Down", "key Down",
          "click .orva-kind-mp tr:nth-child(3) td", "key Tab", "key Down", "key Down", "key Down",
          "click #orva-check"},
         "RIGHT",
         "Matched.",
         ""},
        {"Drag", "wrong", {"click #orva-check"}, "WRONG", "Unsorted.", ""},
        {"Drag",
         "right",
         {"click #orva-item-1", "click #orva-box-1 .orva-box-label", "click #orva-item-2",
          "click #orva-box-2 .orva-box-label", "click #orva-item-3",
          "click #orva-box-1 .orva-box-label", "click #orva-check"},
         "RIGHT",
         "Sorted.",
         ""},
        {"Order",
         "wrong",
         {"click #orva-item-3", "click #orva-box-1 .orva-box-label", "click #orva-item-1",
          "click #orva-box-1 .orva-box-label", "click #orva-item-2",
          "click #orva-box-1 .orva-box-label", "click #orva-check"},
         "WRONG",
         "Out of order.",
         ""},
        {"Order",
         "right",
         {"click #orva-item-1", "click #orva-box-1 .orva-box-label", "click #orva-item-2",
          "click #orva-box-1 .orva-box-label", "click #orva-item-3",
          "click #orva-box-1 .orva-box-label", "click #orva-check"},
         "RIGHT",
         "In order.",
         ""},
        {"Short",
         "wrong",
         {"click #orva-answer", "type a mountain", "key Return"},
         "WRONG",
         "Think again.",
         ""},
        {"Short",
         "right",
         {"click #orva-answer", "type Into the DELTA", "key Return"},
         "RIGHT",
         "At the sea.",
         "Done"},
        {"Essay", "done", {"click #orva-check"}, "INFO", "Compare yours.A good answer:", ""},
        {"Select",
         "wrong",
         {"click #orva-word-1", "click #orva-word-2", "click #orva-check"},
         "WRONG",
         "Not there.",
         ""},
        {"Select",
         "right",
         {"click #orva-word-4", "click #orva-word-6", "click #orva-check"},
         "RIGHT",
         "Found.",
         ""},
        // The slider starts in the middle: its second division.
        {"Slider",
         "wrong",
         {"click #orva-slider-1", "key Home", "click #orva-check"},
         "WRONG",
         "Short.",
         ""},
        {"Slider", "right", {"click #orva-check"}, "RIGHT", "Middle.", "Done"},
        {"Slider words", "any", {"click #orva-check"}, "INFO", "Any answer.", ""},
        {"Cards", "turned", {"click #orva-card"}, "", "#orva-card|The Nile", ""},
        {"Hang",
         "lost",
         {"click #orva-letter-Q", "click #orva-letter-W", "click #orva-letter-Z",
          "click #orva-letter-J", "click #orva-letter-K", "click #orva-letter-V",
          "click #orva-letter-B"},
         "",
         "#orva-result|The answer was: NILE",
         ""},
        {"Hang",
         "won",
         {"click #orva-letter-N", "click #orva-letter-I", "click #orva-letter-L",
          "click #orva-letter-E"},
         "",
         "#orva-result|Well done: you found it.",
         "",
         "2/2"},
    };
    return table;
}

// The middle of the element in the view, scrolled into sight; a null point when the page
// has no such element.
inline QPoint placeOf(QWebEnginePage& page, const QString& selector) {
    const QVariantList middle =
        run(page,
            QStringLiteral("var e = document.querySelector(%1);"
                           "if (e) { e.scrollIntoView({block: 'center'});"
                           "var r = e.getBoundingClientRect();"
                           "[Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)] }")
                .arg(Strings::JSStringLiteral(selector)))
            .toList();
    return middle.size() == 2 ? QPoint(middle[0].toInt(), middle[1].toInt()) : QPoint();
}

inline Qt::Key keyNamed(const QString& name) {
    static const QHash<QString, Qt::Key> keys = {{QStringLiteral("Return"), Qt::Key_Return},
                                                 {QStringLiteral("Home"), Qt::Key_Home},
                                                 {QStringLiteral("Down"), Qt::Key_Down},
                                                 {QStringLiteral("Tab"), Qt::Key_Tab}};
    return keys.value(name, Qt::Key_unknown);
}

// How many clicks and key presses the page has handled since it was loaded: the test's
// own count, kept by listeners it adds to the document.
inline int handledEvents(QWebEnginePage& page) {
    return run(page, QStringLiteral("if (!window.orvaTestEvents) { window.orvaTestEvents = 0;"
                                    "['click', 'keydown'].forEach(function (type) {"
                                    " document.addEventListener(type, function () {"
                                    " window.orvaTestEvents++; }, true); }); }"
                                    "window.orvaTestEvents"))
        .toInt();
}

// One step as the student does it, with the events of the view's input widget; it ends
// when the page has handled them. False when the element to click is not on the page or
// the events never reached it.
inline bool perform(QWebEngineView& view, const QString& step) {
    const QString kind = step.section(QLatin1Char(' '), 0, 0);
    const QString rest = step.section(QLatin1Char(' '), 1);
    QWidget* input = view.focusProxy();
    if (!input) return false;
    QWebEnginePage& page = *view.page();
    const int before = handledEvents(page);
    int events = 1;
    if (kind == QLatin1String("click")) {
        const QPoint at = placeOf(page, rest);
        if (at.isNull()) return false;
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
    } else if (kind == QLatin1String("type")) {
        QTest::keyClicks(input, rest);
        events = int(rest.size());
    } else {
        QTest::keyClick(input, keyNamed(rest));
    }
    return QTest::qWaitFor([&] { return handledEvents(page) >= before + events; }, 3000);
}

// The grade of the feedback shown, "" when none is.
inline QString shownGrade(QWebEnginePage& page) {
    return run(page, QStringLiteral("var p = document.getElementById('orva-feedback');"
                                    "p && !p.hidden ? p.getAttribute('data-grade') : ''"))
        .toString();
}

// The text an attempt looks at: the feedback's, or that of the element it names.
inline QString shownText(QWebEnginePage& page, const Attempt& attempt) {
    const QString expected = QString::fromUtf8(attempt.text);
    const QString selector = expected.contains(QLatin1Char('|'))
                                 ? expected.section(QLatin1Char('|'), 0, 0)
                                 : QStringLiteral(".orva-feedback-text");
    return run(page, QStringLiteral("(document.querySelector(%1) || {}).textContent || ''")
                         .arg(Strings::JSStringLiteral(selector)))
        .toString();
}

inline QString expectedText(const Attempt& attempt) {
    const QString expected = QString::fromUtf8(attempt.text);
    return expected.contains(QLatin1Char('|')) ? expected.section(QLatin1Char('|'), 1) : expected;
}

// Does the attempt's steps on the page shown and waits for its result; "" when the page
// shows what the attempt expects, else what it shows.
inline QString answer(QWebEngineView& view, const Attempt& attempt) {
    const QString where =
        QStringLiteral("%1, %2: ")
            .arg(QString::fromUtf8(attempt.page), QString::fromUtf8(attempt.label));
    for (const QString& step : attempt.steps)
        if (!perform(view, step)) return where + QStringLiteral("nothing to do for ") + step;
    QWebEnginePage& page = *view.page();
    const QString grade = QString::fromUtf8(attempt.grade);
    const auto shows = [&] {
        return shownGrade(page) == grade &&
               shownText(page, attempt).contains(expectedText(attempt));
    };
    for (int waited = 0; !shows() && waited < 3000; waited += 100)
        QTest::qWait(100);
    if (shows()) {
        const QString score =
            run(page, QStringLiteral("document.documentElement.getAttribute('data-score')"))
                .toString();
        if (!attempt.score || score == QLatin1String(attempt.score)) return QString();
        return where + QStringLiteral("scores ") + score;
    }
    return where + QStringLiteral("shows grade \"%1\" and \"%2\"")
                       .arg(shownGrade(page), shownText(page, attempt));
}

} // namespace PlayerAnswers
