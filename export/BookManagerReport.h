// The author reports: a book described for its author and reviewers, every page with its
// question, choices, responses (with grade icons and the pages they lead to), hints, media,
// notes and review comments, as HTML. The page report feeds the report tab and the shell's
// page-as-text routine.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>

class CSorter;

namespace BookManagerReport {

// The page's report: with the title table first a table of the book title and the present
// time, then the page details. Page texts and links stay as stored (the report view follows
// jump:// and popup:// links itself); icons come from the data folder (as a file URL).
QString PageReport(const PageRecord& page, bool withTitleTable, bool withHeader);

// The complete lesson report of gBook: the title, the introduction, the about-book page, the
// outline (with the pages it leaves out and the pop-up pages), the web links of every page,
// then a section for every page (outline order, then the others and the pop-up pages in
// natural name order). With a sorter each page's section (pop-up pages aside) is added to it
// under the page's name. mapperFileName names the lesson map page written beside the report;
// empty when there is none, and the map's name is then plain text.
QString LessonTextReport(CSorter* sorter, const QString& mapperFileName);

// Where the lesson report finds its style sheet and pictures: "../share/" beside a batch
// export's book folders, else the data folder's share folder as a file URL.
QString LessonReportIconFolder();

// Starts a report: page texts and links as stored (linksRaw) or made into anchors inside
// the report; icons and the style sheet from iconFolder. TakeReport hands the text over.
void BeginReport(bool linksRaw, const QString& iconFolder);
QString TakeReport();

// Appends the page's part of the report being built and returns it. rightText, when not
// empty, is put beside the next-page text at the end of the page.
QString PageDetails(const PageRecord& page, const QString& rightText, bool withHeader);

// The section of page row `row` of gBook in the lesson report being built: its anchors and
// details, added to sorter (when given) under the page's name; marks the row processed.
void PageSection(int row, CSorter* sorter);

// The outline of the book as links to the pages' anchors, and the links to the pop-up pages
// and to the pages the outline leaves out (each link followed by " | ").
void OutlineList(const BookRecord& book, const QVector<OutlineEntry>& outline,
                 QString& outlineList, QString& popupList, QString& notInOutlineList);

// Adds one row per web (http, https) and lesson link of a stored page text to sorter, keyed
// so that the rows come out grouped by site.
void CollectExternalLinks(CSorter& sorter, const QString& pageText, const QString& pageName);

// The host's labels in reverse order, each followed by "."; "z" in front for "com" and "biz"
// sites so that they come after the others.
QString DomainSortKey(const QString& host);

// The text of an old link page's file for the report, escaped: only a .htm, .html or .txt
// file inside the book's folder is read, and at most kMaxURLPageBytes of it. Anything else
// gives "" and sets refused.
inline constexpr qint64 kMaxURLPageBytes = 1024 * 1024;
QString URLPageContents(const BookRecord& book, const QString& address, bool* refused = nullptr);

// Text for an RTF document: "\\", "{" and "}" escaped, a character Windows-1252 holds above
// 127 as \'hh, any other as \uN? (N the signed 16-bit code unit).
QString RTFText(const QString& text);

// The review template for gBook: templateText split at every "LESSONPAGE" into a head, a
// page block and a tail; the head, then each page's name and the block (pages in natural name
// order, the pop-up pages last), then the tail, with "LESSONTITLE" and "LESSONVERSION" of
// the template replaced by the book's title and version. A template without "LESSONPAGE"
// raises OrvaError.
QString ReviewTemplateFrom(const QString& templateText);
// ReviewTemplateFrom of the data folder's LessonReviewTemplate.rtf; OrvaError naming the
// file when it is missing or cannot be filled.
QString ReviewTemplate();

// Installs ShellHooks::PageReport.
void InstallHooks();

} // namespace BookManagerReport
