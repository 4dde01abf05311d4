// Reading, checking and writing the book's outline for the table-of-contents editor.
#include "editors/TopicsOutline.h"

#include "book/BookManager.h"
#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/BookManagerPage.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "shell/A_UtilsNav.h"
#include "shell/A_UtilsPages.h"
#include "uitext/LanguageOA.h"

#include <QSet>

namespace TopicsOutline {

namespace {

const QString kContents = QStringLiteral("Contents");

bool isTopics(const QString& type) {
    return PropertyManager::SameName(type, PageTypes::Topics);
}

QString pageName(int row) {
    return gBook.HasPage(row) ? gBook.Page(row).Name : QString();
}

// Where the rows of Topics pages that no chapter reaches begin: the last top-level
// heading without a page under which only deeper rows follow, captioned as the outline
// builder captions it; the outline's size when there is none.
int orphanStart(const QVector<OutlineEntry>& outline) {
    const QString caption = LanguageOA::Text(TextKey::OrphanMenuTopic);
    for (int i = int(outline.size()) - 1; i >= 0; --i) {
        const OutlineEntry& entry = outline.at(i);
        if (entry.Level <= 1) {
            return entry.Level == 1 && entry.PageIndex == 0 && entry.Caption == caption
                       ? i
                       : int(outline.size());
        }
    }
    return int(outline.size());
}

} // namespace

bool IsLeaf(const QVector<Row>& rows, int index) {
    return index + 1 >= rows.size() || rows.at(index + 1).Level <= rows.at(index).Level;
}

QString BookStamp() {
    QString stamp;
    for (const PageEntry& page : gBook.Pages) {
        stamp += page.Name + QLatin1Char('\t') + page.Type + QLatin1Char('\t') + page.NextPage +
                 QLatin1Char('\n');
        if (!isTopics(page.Type)) continue;
        // Only the subtopics: a note corrected on the page leaves the outline as it was.
        const PageRecord topics = BookManager::ParsePage(page.Name, page.Text);
        for (int n = 1; n <= qBound(0, topics.SubtopicCount, PageRecord::MaxSubtopics); ++n)
            stamp += topics.Subtopics[n].Caption + QLatin1Char('\t') + topics.Subtopics[n].Link +
                     QLatin1Char('\n');
    }
    return stamp;
}

QVector<Row> LoadOutline() {
    BookManager::RebuildNavigatorTrees(true);
    const QVector<OutlineEntry>& outline = gBook.Outline;
    const int orphans = orphanStart(outline);
    QVector<Row> rows;
    for (const OutlineEntry& entry :
         BookManagerOutlineVersion1::CompactOutline(gBook, outline.mid(0, orphans), false))
        rows.append({entry.Level, entry.Caption, pageName(entry.PageIndex)});
    // Each subtopic of such a page keeps its own row, so that writing keeps them all.
    for (int i = orphans; i < outline.size(); ++i) {
        const OutlineEntry& entry = outline.at(i);
        const bool subtopic = i + 1 >= outline.size() || outline.at(i + 1).Level <= entry.Level;
        rows.append({entry.Level, entry.Caption, subtopic ? pageName(entry.PageIndex) : QString()});
    }
    return rows;
}

// ---- the check ----------------------------------------------------------------------

QString ValidateOutline(const QVector<Row>& rows, QVector<RowCheck>* rowChecks) {
    QStringList problems;
    int previous = 0;
    int counts[MaxLevel + 2] = {};
    if (rowChecks) rowChecks->clear();
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        RowCheck check;
        QStringList own;
        if (row.Level > previous + 1) {
            check.BadIndent = true;
            own << LanguageOA::Text(TextKey::TOCIndentBad);
        }
        if (row.Caption.trimmed().isEmpty()) {
            check.NeedsText = true;
            own << LanguageOA::Text(TextKey::TOCNeedsText);
        }
        if (IsLeaf(rows, i) && row.Target.trimmed().isEmpty()) {
            check.NeedsBranch = true;
            own << LanguageOA::Text(TextKey::TOCNeedsBranch);
        }
        check.Problems = own.join(QStringLiteral("; "));
        if (rowChecks) rowChecks->append(check);

        if (row.Level > MaxLevel) {
            problems << LanguageOA::Text(TextKey::TOCDepthExceeded);
            break;
        }
        const int level = qMax(1, row.Level);
        for (int deeper = level + 1; deeper <= MaxLevel + 1; ++deeper)
            counts[deeper] = 0;
        if (++counts[level] > MaxGroupRows) {
            problems << Strings::PrintF(LanguageOA::Text(TextKey::TOCLengthExceeded),
                                        QString::number(MaxGroupRows));
            break;
        }
        if (!check.Problems.isEmpty())
            problems << QString::number(i + 1) + QStringLiteral(") ") + check.Problems;
        previous = row.Level;
    }
    return problems.join(QStringLiteral(", "));
}

// ---- writing ------------------------------------------------------------------------

namespace {

// The Topics pages the rows make, built beside the book before anything in it changes.
class OutlineWriter {
public:
    explicit OutlineWriter(const QVector<Row>& rows) : m_rows(rows) {
        for (const PageEntry& entry : gBook.Pages) {
            if (isTopics(entry.Type)) {
                m_removed << entry.Name;
                continue;
            }
            m_staged.Pages.append(entry);
            m_names.Pages.append(PageEntry{});
            m_names.Pages.last().Name = entry.Name;
        }
        const int contentsRow = BookManager::FindPage(gBook, kContents);
        if (contentsRow > 0 && isTopics(gBook.Page(contentsRow).Type))
            m_oldContents = BookManager::ParsePage(kContents, gBook.Page(contentsRow).Text);
    }

    bool build(QString& error) {
        // A page named "Contents" that is not a Topics page stays, so the new one cannot.
        if (!reserve(kContents)) {
            error = Strings::PrintF(LanguageOA::Text(TextKey::TOCNoPageName), kContents);
            return false;
        }
        m_open[1] = {kContents, {}};
        int previous = 1;
        int subPages = 0;
        for (int i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows.at(i);
            const int level = qBound(1, row.Level, MaxLevel);
            const int next =
                i + 1 < m_rows.size() ? qBound(1, m_rows.at(i + 1).Level, MaxLevel) : 0;
            if (level < previous) finishDownTo(previous, level + 1);
            if (next > level) {
                const QString name = subPageName(++subPages, row.Caption);
                if (name.isEmpty()) {
                    error = Strings::PrintF(LanguageOA::Text(TextKey::TOCNoPageName),
                                            subPageProposal(subPages, row.Caption));
                    return false;
                }
                m_open[next] = {name, {}};
                m_open[level].Subtopics.append({row.Caption, name});
            } else {
                m_open[level].Subtopics.append({row.Caption, row.Target.trimmed()});
            }
            previous = level;
        }
        finishDownTo(previous, 1);
        if (int(m_newPages.size()) > m_removed.size() &&
            !BookManager::CanAddPages(gBook, int(m_newPages.size()) - int(m_removed.size())))
            return false;
        for (const NewPage& page : m_newPages)
            if (!BookManager::PageAddToBook(m_staged, 0, page.Name, PageTypes::Topics,
                                            PageStyles::TopicsStyle, QString(), true, QString(),
                                            page.Text))
                return false;
        // References to pages that are gone now lead to the start page.
        for (const QString& name : m_removed)
            if (!m_reserved.contains(name.toCaseFolded()))
                A_Utils::RenameReferencesIn(m_staged.Pages, name, kContents);
        return true;
    }

    // The book takes the new page table in one step.
    void swapIn() {
        for (const QString& name : m_removed)
            if (!m_reserved.contains(name.toCaseFolded()))
                A_Utils::RenameInHistory(name, kContents);
        gBook.Pages.swap(m_staged.Pages);
        gBook.Dirty = true;
        gBook.LinkCount = 0;
    }

private:
    struct NewPage {
        QString Name;
        QString Text;
    };
    struct OpenPage {
        QString Name;
        QVector<SubtopicRecord> Subtopics;
    };

    bool reserve(const QString& name) {
        if (BookManager::FindPage(m_names, name) > 0) return false;
        m_names.Pages.append(PageEntry{});
        m_names.Pages.last().Name = name;
        m_reserved.insert(name.toCaseFolded());
        return true;
    }

    static QString subPageProposal(int number, const QString& caption) {
        QString name = QStringLiteral("Contents #") + QString::number(number) + QLatin1Char(' ') +
                       caption.simplified();
        BookManager::CleanPageName(name);
        return name;
    }

    // A clean, valid name that no page keeps and no other new page takes; "" when none.
    QString subPageName(int number, const QString& caption) {
        QString name = subPageProposal(number, caption);
        if (!A_Utils::IsValidPageName(name))
            name = QStringLiteral("Contents #") + QString::number(number);
        name = A_Utils::UniquePageName(m_names, name);
        if (name.isEmpty() || !reserve(name)) return QString();
        return name;
    }

    void finishDownTo(int from, int to) {
        for (int level = from; level >= to; --level)
            finish(m_open[level]);
    }

    void finish(const OpenPage& open) {
        PageRecord page;
        TypeDefsModule::ClearPageRecord(page);
        if (open.Name == kContents) {
            // The start page keeps what the author gave it besides its text.
            page.Notes = m_oldContents.Notes;
            page.ReviewerNotes = m_oldContents.ReviewerNotes;
            page.Script = m_oldContents.Script;
            page.Toolbar = m_oldContents.Toolbar;
            page.PictureFile = m_oldContents.PictureFile;
            page.PictureDescription = m_oldContents.PictureDescription;
            page.ImageMap = m_oldContents.ImageMap;
            page.Align = m_oldContents.Align;
        }
        page.Name = open.Name;
        page.Type = PageTypes::Topics;
        page.SubtopicCount = qMin(int(open.Subtopics.size()), PageRecord::MaxSubtopics);
        for (int i = 1; i <= page.SubtopicCount; ++i)
            page.Subtopics[i] = open.Subtopics.at(i - 1);
        m_newPages.append({open.Name, BookManager::PageToText(page)});
    }

    const QVector<Row>& m_rows;
    BookRecord m_staged;         // the page table as it will be
    BookRecord m_names;          // the names taken: pages kept and new pages
    QSet<QString> m_reserved;    // the new pages' names, case-folded
    QStringList m_removed;       // the Topics pages replaced
    QVector<NewPage> m_newPages; // in the order they are finished
    PageRecord m_oldContents;
    OpenPage m_open[MaxLevel + 2];
};

} // namespace

bool WriteOutline(const QVector<Row>& rows, QString& error) {
    error.clear();
    // The page shown may be a Topics page: what the author changed there is stored first.
    PropertyManager::CommitCurrentPage();
    OutlineWriter writer(rows);
    try {
        if (!writer.build(error)) return false;
    } catch (const std::exception& failure) {
        error = QString::fromLocal8Bit(failure.what());
        return false;
    }
    const BookManager::NavigatorHooks& hooks = BookManager::CurrentNavigatorHooks();
    if (hooks.MarkBookXMLStale) hooks.MarkBookXMLStale();
    if (hooks.ShowMapRebuildFlag) hooks.ShowMapRebuildFlag(true);
    writer.swapIn();
    // Row numbers have changed: nothing may be stored into the old row of the page shown.
    gCurrentPageIndex = 0;
    gHistoryPageIndex = 0;
    A_Utils::DeletePage(0, true);
    return true;
}

} // namespace TopicsOutline
