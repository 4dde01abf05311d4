// The e-book export: the open book as an ePub 2 tree of XHTML 1.1 pages, with the
// interactive parts of each page flattened into linked pages (question, answer, right and
// wrong feedback, choice feedback, flash cards), an about page, the NCX table of contents
// and the OPF package file. ExportBatchModule::ExportEPub zips the tree.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QVector>

class CStatusLog;

namespace OVX2ePubModule {

// The maker's details written into every e-book.
inline constexpr QLatin1String kMakerWeb("https://www.orva-author.example/");
inline constexpr QLatin1String kMakerName("ORVA Learning Systems");
inline constexpr QLatin1String kCopyrightLine("Copyright ORVA Learning Systems");
inline constexpr QLatin1String kSubject("Interactive lesson converted to an e-book");
inline constexpr QLatin1String kVersionStamp("0.2.1 2011-02-15-13-20-00");

// A small random generator with a fixed seed, so that shuffled lists come out in the same
// order on every export and on every platform.
class FixedRandom {
public:
    explicit FixedRandom(quint32 seed = 20110215u) : m_state(seed ? seed : 1u) {}
    quint32 Next();
    // 0 .. bound - 1; bound at least 1.
    int Below(int bound);
    // Fisher-Yates over the positions 0 .. count - 1.
    QVector<int> Shuffled(int count);

private:
    quint32 m_state;
};

// Item ids: "Q" + row (Q007); with feedback, "QF" + row + "_" + two digits (QF007_99); a
// pop-up copy is "Q" + pop-up row + "_" + calling row (Q012_007).
QString ItemID(int pageRow, int feedback = 0, int popupRow = 0);

// Writes the e-book tree into workFolder (which must exist and be the caller's own) from
// the template folder. False when the log's abort flag stopped the page walk; the about
// page, NCX, package file and copies are then not made.
bool BuildEPubFolder(CStatusLog* log, const QString& templateFolder, const QString& workFolder,
                     const QString& contactAddress);

// The common page content: text, picture with its map, descriptions, hot-spot list.
QString PageBody(const QString& workFolder, int pageRow, const PageRecord& page);
// Writes the answer, right and wrong pages of a graded question in row pageRow and returns
// the question part for the page.
QString QuestionPages(const QString& workFolder, const QString& question,
                      const QString& answerIntro, const QString& answer,
                      const QString& extraFeedback, int pageRow, const PageRecord& page);
// The href for a link of the page in row pageRow: an item file for a jump or pop-up link
// (a caller's copy of a pop-up page), the link itself for a web or mail address, "" for a
// link the e-book cannot follow (an unknown page, a file, a lesson).
QString LinkTarget(const QString& workFolder, int pageRow, const QString& link);
// Every <A HREF="..."> value of html turned into its target; a link without one keeps its
// text and loses its address.
QString RewriteLinks(const QString& workFolder, int pageRow, const QString& html);
// Writes the copy of the pop-up page in row popupRow for the page in row callingRow.
void WritePopupCopy(const QString& workFolder, int callingRow, int popupRow);
// Every <img> of well-formed XHTML with quoted attributes and its SRC in ../ImagesLesson/
// under a name without blanks made from its path in the book's folder; the picture is
// remembered for copying. A picture that is not a file inside the book's folder (links and
// ".." followed) is dropped: with a warning, or, when it leads outside the folder, with one
// line at the end of the build.
QString FixImages(const QString& xhtml);
// Writes OEBPS/Text/<id>.xhtml when its text changed and records the item for the
// manifest and the spine (once per id).
void WriteXHTMLPage(int pageRow, const QString& workFolder, const QString& itemID,
                    const QString& title, const QString& content);

// Author markup made valid XHTML 1.1: presentational elements and attributes become
// spans and divs with styles, lists and quotes hold only what they may, images and areas
// get alt, maps an id. The input is well-formed lower-case markup; the output is too,
// with every character beyond ASCII as a numeric reference.
QString MapToXHTML11(const QString& xhtml);

} // namespace OVX2ePubModule
