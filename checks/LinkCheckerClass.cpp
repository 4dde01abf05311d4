// The link checker's scan over gBook and the missing-field rules, without widgets.
#include "checks/LinkCheckerClass.h"

#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookManagerPage.h"
#include "book/MediaPaths.h"
#include "book/TreeNodeUtils.h"
#include "export/BookFileReferences.h"
#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "shell/HelpModule.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// status() gives each stage an equal share of the progress bar. Stages are numbered from 1 to this
// count, and stageText there holds one caption for each, so a new stage needs both changed.
constexpr int kStages = 5;
constexpr int kSubTabText = 1;
constexpr int kSubTabPicture = 2;
constexpr int kSubTabSound = 3;
constexpr int kSubTabVideo = 4;
constexpr int kSubTabSlides = 5;
constexpr int kTabInfo = 3;
constexpr int kTabQuestion = 4;
constexpr int kTabReview = 8;

constexpr int kImageBadLink = 3;
constexpr int kImagePage = 4;
constexpr int kImageVideo = 7;
constexpr int kImagePicture = 8;
constexpr int kImageSound = 6;
constexpr int kImageNote = 9;
constexpr int kImageMissingFields = 26;
constexpr int kImageLesson = 28;
constexpr int kImageHotSpots = 34;

// Page types, page styles and link schemes are compared through this, so their letter case in a
// book makes no difference.
bool same(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// The key form for every lookup by name that ignores case. Both the stored and the sought name
// must pass through it: "Intro" and "INTRO" then meet in one key.
QString folded(const QString& s) {
    return s.toCaseFolded();
}

// The first argument is usually a page name, but scanLink also passes link addresses. Page "Intro"
// on tab 4 without a sub-tab still ends with the separator, so the tag always has its four fields.
QString pageTag(const QString& page, int tab, const QString& subTab = QString()) {
    return LinkCheckerClass::MakeNodeTag(page, tab, subTab);
}

// A response or feedback cell lacks its text when it is empty and leads nowhere.
bool missing(const QString& text, const QString& nextPage) {
    // Markup without visible text counts as empty too, and a next page made of blanks counts as
    // none.
    return LinkCheckerClass::IsEmptyText(text) && nextPage.trimmed().isEmpty();
}

bool missing(const ResponseRecord& response) {
    return missing(response.Text, response.NextPage);
}

bool missing(const FeedbackRecord& cell) {
    return missing(cell.Text, cell.NextPage);
}

// The labels one page type's rules give, appended to labels as they are found.
class FieldRules {
public:
    FieldRules(const PageRecord& page, QStringList& labels) : p(page), out(labels) {}

    // The type picks the rules, and the hints are then tested whatever the type is. The empty
    // branch for Topics is needed: without it such a page would fall to the last branch and be
    // reported as a type that is not checked.
    void run() {
        const QString& type = p.Type;
        if (same(type, PageTypes::Topics)) {
        } else if (same(type, PageTypes::BookPage)) {
            // A picture can stand in for the text here, so only a page with neither gets the
            // label.
            if (empty(p.Text) && p.PictureFile.isEmpty()) add(TextKey::FieldText);
        } else if (same(type, PageTypes::PopupPage) || same(type, PageTypes::RealPlayer) ||
                   same(type, PageTypes::Game)) {
            if (empty(p.Text)) add(TextKey::FieldText);
        } else if (same(type, PageTypes::MultipleChoice)) {
            question();
            multipleChoice();
        } else if (same(type, PageTypes::Slider)) {
            question();
            slider();
        } else if (same(type, PageTypes::TextEntry)) {
            question();
            textEntry();
        } else if (same(type, PageTypes::Prioritize)) {
            question();
            prioritize();
        } else {
            // A type without rules gives a label naming the type and style, so that the page does
            // not pass as complete.
            out << Strings::PrintF(text(TextKey::PageTypeNotChecked),
                                   QString(p.Type + QLatin1Char('/') + p.Style));
        }
        // The record's numbered arrays are read from index 1. The stored count may exceed the
        // array, so it is capped; a count of zero or less runs no pass.
        for (int n = 1; n <= qMin(p.HintCount, PageRecord::MaxHints); ++n)
            if (empty(p.Hints[n])) add(TextKey::FieldHintN, QString::number(n));
    }

private:
    static bool empty(const QString& s) { return LinkCheckerClass::IsEmptyText(s); }
    // The suffix is joined directly to the label text, with no blank added between them.
    void add(TextKey key, const QString& suffix = QString()) { out << text(key) + suffix; }
    void question() {
        if (empty(p.Text)) add(TextKey::FieldQuestion);
    }
    // Counts come from the book and are forced into the range of their arrays: -2 becomes 0, and
    // anything above the maximum becomes the maximum.
    int buttons() const { return qBound(0, p.ButtonCount, PageRecord::MaxButtons); }
    int choices() const { return qBound(0, p.DetailCount, PageRecord::MaxDetails); }
    void emptyChoices() {
        for (int n = 1; n <= choices(); ++n)
            if (empty(p.Details[n])) add(TextKey::FieldChoiceN, QString::number(n));
    }
    // The flags say which of the two responses the style uses, so an unused one is never reported.
    void rightAndWrong(bool right, bool wrong) {
        if (right && missing(p.Right)) add(TextKey::FieldIfCorrect);
        if (wrong && missing(p.Wrong)) add(TextKey::FieldIfWrong);
    }

    // A style that matches no branch gets no label beyond the question's. Cells are addressed as
    // button, then choice: a page of buttons uses (n, 1), a list of choices (1, n).
    void multipleChoice() {
        const QString& style = p.Style;
        if (same(style, PageStyles::ChooseButtons)) {
            // At least two buttons are tested, even when the page stores fewer: a count of 0 or 1
            // gives 2, a count of 3 stays 3. The outer limit keeps the index inside the array.
            const int shown = qMin(qMax(2, buttons()), PageRecord::MaxButtons);
            for (int n = 1; n <= shown; ++n)
                if (empty(p.Buttons[n])) add(TextKey::FieldCaptionN, QString::number(n));
            // A general feedback text answers for every button, so the single responses are
            // required only when it is empty.
            if (empty(p.Feedback))
                for (int n = 1; n <= shown; ++n)
                    if (PageRecord::HasCell(n, 1) && missing(p.Cell(n, 1)))
                        add(TextKey::FieldResponseN, QString::number(n));
        } else if (same(style, PageStyles::ChooseList)) {
            emptyChoices();
            if (empty(p.Feedback))
                for (int n = 1; n <= choices(); ++n)
                    if (missing(p.Cell(1, n))) add(TextKey::FieldResponseN, QString::number(n));
        } else if (same(style, PageStyles::ChooseMultiButtons)) {
            for (int b = 1; b <= buttons(); ++b)
                if (empty(p.Buttons[b])) add(TextKey::FieldCaptionN, QString::number(b));
            emptyChoices();
            // Every pair of button and choice is tested, by its text alone: a next page does not
            // make up for an empty text here. The label names the choice first, so choice 3 under
            // the button "Agree" ends in "3-Agree".
            for (int b = 1; b <= buttons(); ++b)
                for (int c = 1; c <= choices(); ++c)
                    if (PageRecord::HasCell(b, c) && empty(p.Cell(b, c).Text))
                        add(TextKey::FieldResponseN,
                            QString::number(c) + QLatin1Char('-') + p.Buttons[b]);
        } else if (same(style, PageStyles::RadioButtons) || same(style, PageStyles::CheckBoxes)) {
            emptyChoices();
            rightAndWrong(true, true);
        } else if (same(style, PageStyles::CheckBoxesSet)) {
            emptyChoices();
            // Each choice has two cells, told apart in the label by the second number: "2-1" is
            // choice 2 in row 1.
            for (int b = 1; b <= 2; ++b)
                for (int c = 1; c <= choices(); ++c)
                    if (empty(p.Cell(b, c).Text))
                        add(TextKey::FieldResponseN,
                            QString::number(c) + QLatin1Char('-') + QString::number(b));
            rightAndWrong(true, false);
        }
    }

    void slider() {
        const int sliders = qBound(0, p.SliderCount, PageRecord::MaxSliders);
        for (int n = 1; n <= sliders; ++n)
            if (empty(p.Sliders[n])) add(TextKey::FieldSliderN, QString::number(n));
        // With several sliders only the general feedback is tested. A single slider has a response
        // for each of its divisions instead, and a page with no slider gets no label here.
        if (sliders > 1) {
            if (empty(p.Feedback)) add(TextKey::FieldResponse);
        } else if (sliders == 1) {
            for (int n = 1; n <= qBound(0, p.DivisionCount, PageRecord::MaxDivisions); ++n)
                if (missing(p.Divisions[n])) add(TextKey::FieldResponseN, QString::number(n));
        }
    }

    void textEntry() {
        const QString& style = p.Style;
        if (same(style, PageStyles::TextEssay)) {
            if (empty(p.Feedback)) add(TextKey::FieldResponse);
        } else if (same(style, PageStyles::TextSelect)) {
            if (empty(p.InitialText)) add(TextKey::FieldSelectText);
            if (empty(p.CorrectText)) add(TextKey::FieldCorrectText);
            rightAndWrong(true, true);
        } else if (same(style, PageStyles::TextShortAnswer)) {
            // The match strings and the feedback of an answer are tested apart, so an answer
            // lacking both gives two labels with the same number. The wrong response serves input
            // that no answer matches, hence its own label after the loop.
            for (int n = 1; n <= qBound(0, p.AnswerCount, PageRecord::MaxAnswers); ++n) {
                const AnswerRecord& answer = p.Answers[n];
                if (answer.Matches.trimmed().isEmpty())
                    add(TextKey::FieldStringTestN, QString::number(n));
                if (missing(answer.Feedback)) add(TextKey::FieldResponseN, QString::number(n));
            }
            if (missing(p.Wrong)) add(TextKey::FieldNoMatch);
        }
    }

    void prioritize() {
        for (int n = 1; n <= qBound(0, p.ItemCount, PageRecord::MaxItems); ++n)
            if (empty(p.Items[n].Text)) add(TextKey::FieldItemN, QString::number(n));
        for (int n = 1; n <= qBound(0, p.CategoryCount, PageRecord::MaxCategories); ++n)
            if (empty(p.Categories[n])) add(TextKey::FieldCategoryN, QString::number(n));
        rightAndWrong(true, true);
    }

    // Both members refer to the caller's objects, so a FieldRules must not outlive them. Writing
    // directly into the caller's list is also what keeps the labels found so far when run()
    // throws.
    const PageRecord& p;
    QStringList& out;
};

// Asked by addCategoryEntry alone; children and page-type groups keep the default of the Red
// field.
bool isRedCategory(int category) {
    return category == ReviewOrphanMedia || category == ReviewOrphans ||
           category == ReviewMissingMedia;
}

} // namespace

// ------------------------------------------------------------------------ rules

bool LinkCheckerClass::IsEmptyText(const QString& text) {
    // The rich field writes an empty paragraph as "<P>&nbsp;</P>", aligned or styled as the
    // author left it; elements that only hold or format text show nothing of their own.
    static const QRegularExpression tags(
        QStringLiteral("</?(P|DIV|SPAN|FONT|B|I|U|S|EM|STRONG|CENTER|SUB|SUP|BR)\\b[^>]*>|"
                       "&nbsp;|&#160;|&#xA0;"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the listed elements are removed, so "<P>&nbsp;</P>" shrinks to nothing while
    // "<P><IMG></P>" leaves "<IMG>" and counts as content. The word boundary in the pattern keeps
    // "<B" from matching the start of a longer name such as "<BIG>".
    QString rest = text;
    rest.remove(tags);
    // isSpace() is also true for a no-break space stored as a character, which the pattern does
    // not remove.
    for (QChar c : rest)
        if (!c.isSpace()) return false;
    return true;
}

QStringList LinkCheckerClass::MissingFields(const PageRecord& page) {
    QStringList labels;
    try {
        FieldRules(page, labels).run();
    } catch (...) {
        // A damaged page gives the labels found before the fault.
    }
    return labels;
}

// A reference that opens with "<" is the markup of an embedded video and is settled before any
// test meant for file names. Whatever is not sound, video or Flash becomes a picture. scanMedia
// uses the result as an index into its two tables, so a new kind needs an entry in both.
int LinkCheckerClass::MediaKindOf(const QString& reference) {
    if (reference.startsWith(QLatin1Char('<'))) return MediaVideo;
    switch (BookManager::MediaKindOf(reference)) {
    case BookManager::MediaKind::Sound:
        return MediaSound;
    case BookManager::MediaKind::Video:
        return MediaVideo;
    case BookManager::MediaKind::Flash:
        return MediaFlash;
    default:
        return MediaPicture;
    }
}

// The fields are split again at the tab characters by TagDecode, so neither the address nor the
// sub-tab may contain one.
QString LinkCheckerClass::MakeNodeTag(const QString& address, int tab, const QString& subTab) {
    const QChar tabChar(QLatin1Char('\t'));
    return QStringLiteral("PACK") + tabChar + address + tabChar + QString::number(tab) + tabChar +
           subTab;
}

void LinkCheckerClass::TagDecode(const QString& tag, QString& url, QString& protocol,
                                 QString& address, QString& tabSheet, QString& subTab) {
    // value() gives an empty string for a field that is not there, so a short or empty tag decodes
    // to empty parts. The leading "PACK" is not compared. A tag with the fields "PACK", "Intro",
    // "4" and "2" gives the url "Intro", tab sheet "4" and sub-tab "2".
    const QStringList fields = tag.split(QLatin1Char('\t'));
    url = fields.value(1);
    const TypeDefsModule::LinkTarget target = TypeDefsModule::ParseLinkTarget(url);
    protocol = target.Kind;
    address = target.Target;
    tabSheet = fields.value(2);
    subTab = fields.value(3);
}

// ------------------------------------------------------------------------ entries

int LinkCheckerClass::addCategoryEntry(int category, const QString& caption, int image,
                                       const QString& tag) {
    // A category holds a caption once, ignoring case; a repeat returns the index of the first
    // entry, whose image and tag stay. The category is part of the key, so one page can stand
    // under several categories.
    const QString key = QString::number(category) + QLatin1Char('\t') + folded(caption);
    const auto found = m_byCaption.constFind(key);
    if (found != m_byCaption.constEnd()) return *found;
    ReviewEntry entry;
    entry.Category = category;
    entry.Caption = caption;
    entry.Image = image;
    entry.Tag = tag;
    entry.Red = isRedCategory(category);
    m_entries.append(entry);
    // Entries are linked by index because growing the vector can move them. The scan only appends,
    // so an index holds until the next scan clears the list.
    m_byCaption.insert(key, int(m_entries.size() - 1));
    return int(m_entries.size() - 1);
}

// The parent must be the index of an existing entry. Children are not entered in m_byCaption, so
// repeats are kept: a page that uses a file twice appears under it twice.
int LinkCheckerClass::addChild(int parent, const QString& caption, int image, const QString& tag) {
    ReviewEntry entry;
    entry.Category = m_entries[parent].Category;
    entry.Parent = parent;
    entry.Caption = caption;
    entry.Image = image;
    entry.Tag = tag;
    m_entries.append(entry);
    return int(m_entries.size() - 1);
}

// Each file has one record, found without regard to case and shown in the spelling met first;
// every further use only adds to its References. An empty page name marks a use by the book
// information, which scanMedia shows under its own caption.
void LinkCheckerClass::addMedia(const QString& reference, const QString& pageName, int subTab) {
    if (reference.isEmpty()) return;
    const QString key = folded(reference);
    int index = m_mediaIndex.value(key, -1);
    if (index < 0) {
        MediaFileRecord record;
        record.Kind = MediaKindOf(reference);
        record.FileName = reference;
        m_media.append(record);
        index = int(m_media.size() - 1);
        m_mediaIndex.insert(key, index);
    }
    m_media[index].References.append({pageName, subTab});
}

void LinkCheckerClass::collectPageMedia(const PageRecord& page, const QString& storedText) {
    // An embedded video is listed whole; the files its markup names count as used.
    addMedia(page.VideoEmbed, page.Name, kSubTabVideo);
    collectReferences(BookFileReferences::PageReferences(page, storedText));
}

// All references go to m_references, which scanFolder needs to tell the used files. Only those
// flagged as a medium also enter the media list.
void LinkCheckerClass::collectReferences(const QVector<BookFileReferences::FileReference>& found) {
    for (const BookFileReferences::FileReference& reference : found) {
        m_references << reference.reference;
        if (reference.medium) addMedia(reference.reference, reference.page, reference.place);
    }
}

// ------------------------------------------------------------------------ the scan

bool LinkCheckerClass::status(int stage, int item, int items) {
    // The flag is read before and after the Status callback, because the callback may let events
    // run and one of them may cancel the scan.
    if (CancelRequested) return false;
    static const TextKey stageText[kStages] = {TextKey::WaitCheckPages, TextKey::WaitCheckLinks,
                                               TextKey::WaitCheckLinks, TextKey::WaitCheckMedia,
                                               TextKey::WaitCheckFiles};
    // A stage without items counts as just begun, which also avoids a division by zero. Item 5 of
    // 10 in stage 2 gives a part of 0.5 and a total of (1 + 0.5) / 5 = 0.3.
    const double part = items > 0 ? double(item) / double(items) : 0.0;
    if (Status)
        Status(text(stageText[stage - 1]) + QStringLiteral("..."), (stage - 1 + part) / kStages,
               1.0);
    return !CancelRequested;
}

// The stages build on each other: the pages supply the links, media and references, which the
// later stages then sort into entries. Cancelling returns false and leaves the entries found so
// far in place, so the caller has to go by the result.
bool LinkCheckerClass::ScanForLinks() {
    m_entries.clear();
    m_byCaption.clear();
    m_typeGroups.clear();
    m_media.clear();
    m_mediaIndex.clear();
    m_unusedMedia.clear();
    m_references.clear();
    // The count and the list are emptied together, or the links of an earlier scan would be
    // counted again.
    gBook.LinkCount = 0;
    gBook.Links.clear();
    collectReferences(BookFileReferences::InfoReferences(gBook.Info));

    // The book may change while events run between items: every bound is read anew.
    for (int row = 1; row <= gBook.PageCount(); ++row) {
        if (!status(1, row - 1, gBook.PageCount())) return false;
        scanPage(row);
    }
    // This has to wait until all pages are read, since the only link to the first page may stand
    // on the last one.
    collectLinkedPages();
    for (int row = 1; row <= gBook.PageCount(); ++row) {
        if (!status(2, row - 1, gBook.PageCount())) return false;
        scanLinkedPage(row);
    }
    // The names are gathered once into a set, so that each link needs a lookup and not a walk
    // through all pages.
    m_pageNames.clear();
    for (const PageEntry& entry : gBook.Pages)
        m_pageNames.insert(folded(entry.Name));
    // Both the count and the list's real size limit the loop, in case the two differ.
    for (int i = 0; i < gBook.LinkCount && i < gBook.Links.size(); ++i) {
        if (!status(3, i, gBook.LinkCount)) return false;
        scanLink(i);
    }
    for (int i = 0; i < m_media.size(); ++i) {
        if (!status(4, i, int(m_media.size()))) return false;
        scanMedia(i);
    }
    if (!status(5, 0, 1)) return false;
    scanFolder();
    if (CancelRequested) return false;
    if (Status) Status(text(TextKey::WaitDone), 1.0, 1.0);
    return true;
}

void LinkCheckerClass::scanPage(int row) {
    const PageEntry& entry = gBook.Page(row);
    // Links are taken from the stored text and not from the parsed record, so a page that cannot
    // be parsed still adds its own.
    BookManager::CollectPageLinks(gBook, entry.Text, entry.Name, entry.Type, entry.NextPage,
                                  entry.NextPageDisabled);
    PageRecord page;
    try {
        page = BookManager::ParsePage(entry.Name, entry.Text);
    } catch (...) {
        // The page goes on as a cleared record with the name and type of its index entry. It is
        // therefore still listed, and its blank fields are reported as missing.
        TypeDefsModule::ClearPageRecord(page);
    }
    if (page.Name.isEmpty()) page.Name = entry.Name;
    if (page.Type.isEmpty()) page.Type = entry.Type;
    const QString& name = page.Name;

    if (!page.Notes.trimmed().isEmpty())
        addCategoryEntry(ReviewAuthorNotes, name, kImageNote,
                         pageTag(name, kTabInfo, QStringLiteral("3")));
    if (!page.ReviewerNotes.trimmed().isEmpty())
        addCategoryEntry(ReviewReviewerNotes, name, kImageNote, pageTag(name, kTabReview));
    // The mode "CLEAR" is a toolbar setting of its own even without buttons, so it is listed as
    // well.
    if (!page.Toolbar.Buttons.isEmpty() || same(page.Toolbar.Mode, QLatin1String("CLEAR")))
        addCategoryEntry(ReviewToolBars, name, kImageNote,
                         pageTag(name, kTabInfo, QStringLiteral("2")));
    const QStringList fields = MissingFields(page);
    // All labels of a page form one caption, such as "Intro | first, second", so a page gives at
    // most one entry here.
    if (!fields.isEmpty())
        addCategoryEntry(ReviewMissingFields,
                         name + QStringLiteral(" | ") + fields.join(QStringLiteral(", ")),
                         kImageMissingFields, pageTag(name, kTabQuestion));
    if (same(page.Type, PageTypes::BookPage) &&
        (page.NextPageDisabled || page.NextPage.trimmed().isEmpty()))
        addCategoryEntry(ReviewBadLinks, text(TextKey::PageNeedsNext), kImageBadLink,
                         pageTag(name, kTabQuestion));
    collectPageMedia(page, entry.Text);

    // One description serves the picture, the video and the slides together. The hot spots are
    // tested apart below, so a page with a full description is still listed when one of its areas
    // has no text.
    bool adaMissing = (!page.PictureFile.isEmpty() || !page.VideoFile.isEmpty() ||
                       !page.VideoEmbed.isEmpty() || page.SlideCount > 0) &&
                      page.PictureDescription.trimmed().isEmpty();
    const int areas = qBound(0, page.ImageMap.AreaCount, ImageMapRecord::MaxAreas);
    // The loop ends at the first area without text, because one is enough to list the page.
    for (int n = 1; n <= areas && !adaMissing; ++n)
        adaMissing = page.ImageMap.Areas[n].AdaText.trimmed().isEmpty();
    if (adaMissing)
        addCategoryEntry(ReviewADAMissing, name, kImagePicture,
                         pageTag(name, kTabQuestion, QStringLiteral("2")));
    if (areas > 0)
        addCategoryEntry(ReviewHotSpots, name, kImageHotSpots,
                         pageTag(name, kTabQuestion, QStringLiteral("2")));
    addPageTypeEntry(page);
}

// Pages are grouped by display name, or by the raw type when there is none. The groups have their
// own index, m_typeGroups, which compares the name exactly; the first page of a group decides its
// icon.
void LinkCheckerClass::addPageTypeEntry(const PageRecord& page) {
    const HelpModule::PageTypeInfo info = HelpModule::DescribePageType(page, page.Type, page.Style);
    const QString group = info.DisplayName.isEmpty() ? page.Type : info.DisplayName;
    int groupIndex = m_typeGroups.value(group, -1);
    if (groupIndex < 0) {
        ReviewEntry entry;
        entry.Category = ReviewPageTypes;
        entry.Caption = group;
        entry.Image = TreeNodeUtils::PageIcon(page.Type, page.Style);
        entry.StatusText = group;
        m_entries.append(entry);
        groupIndex = int(m_entries.size() - 1);
        m_typeGroups.insert(group, groupIndex);
    }
    addChild(groupIndex, page.Name, kImageNote, pageTag(page.Name, kTabQuestion));
}

// Only jump and popup links lead to a page of this book. Targets are taken without checking that
// the page exists, and a page that links to itself counts as linked.
void LinkCheckerClass::collectLinkedPages() {
    m_linkedPages.clear();
    for (int i = 0; i < gBook.LinkCount && i < gBook.Links.size(); ++i) {
        const LinkRecord& link = gBook.Links[i];
        if (same(link.TargetScheme, QLatin1String("jump")) ||
            same(link.TargetScheme, QLatin1String("popup")))
            m_linkedPages.insert(folded(link.Target));
    }
}

// Each page gets exactly one of the two categories, depending on whether its name is among the
// collected targets.
void LinkCheckerClass::scanLinkedPage(int row) {
    const QString& name = gBook.Page(row).Name;
    const bool linked = m_linkedPages.contains(folded(name));
    addCategoryEntry(linked ? ReviewIncoming : ReviewOrphans, name, kImagePage,
                     pageTag(name, kTabQuestion));
}

// The cases run from a link that is in order to one that is not, and each known case returns. What
// reaches the end is a bad link: an empty target, a jump or popup to a page that does not exist,
// or a scheme not handled here.
void LinkCheckerClass::scanLink(int index) {
    const LinkRecord link = gBook.Links[index];
    const QString scheme = link.TargetScheme.toLower();
    const QString address = TypeDefsModule::MakeLinkTarget(link.TargetScheme, link.Target);
    if (!link.Target.isEmpty()) {
        if ((scheme == QLatin1String("jump") || scheme == QLatin1String("popup")) &&
            m_pageNames.contains(folded(link.Target)))
            return;
        if (scheme == QLatin1String("lesson")) {
            // The caption is the lesson, but the tag leads to the page that holds the link,
            // written as a jump target.
            addCategoryEntry(
                ReviewLessonLinks, link.Target, kImageLesson,
                pageTag(TypeDefsModule::MakeLinkTarget(QStringLiteral("jump"), link.SourcePage),
                        kTabQuestion));
            return;
        }
        // "mailto:" has no "//", so the link table takes it for a page name.
        const QLatin1String mailto("mailto:");
        if (scheme == QLatin1String("mailto") ||
            (scheme == QLatin1String("jump") &&
             link.Target.startsWith(mailto, Qt::CaseInsensitive))) {
            // The prefix is put back only where the scheme was split off, so both forms of the
            // same mail link give the same caption and share one entry.
            const QString mail =
                scheme == QLatin1String("mailto") ? mailto + link.Target : link.Target;
            addCategoryEntry(ReviewWebLinks, mail, kImageBadLink,
                             pageTag(link.SourcePage, kTabQuestion));
            return;
        }
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            // The tag carries the web address itself and not the source page. Whether the address
            // answers is not tested.
            addCategoryEntry(ReviewWebLinks, address, kImageBadLink,
                             pageTag(address, kTabQuestion));
            return;
        }
    }
    addCategoryEntry(ReviewBadLinks, link.SourcePage + QStringLiteral(" -> ") + address,
                     kImageBadLink, pageTag(link.SourcePage, kTabQuestion));
}

// A file reference whose file is nowhere: a web address never is; a relative reference of a
// book that was never saved has no folder to be found in.
bool LinkCheckerClass::isMissing(const QString& reference) {
    using BookManager::MediaPlace;
    const MediaPlace place = BookManager::LocateMedia(gBook, reference);
    if (place.kind == MediaPlace::Address) return false;
    const bool found = place.kind == MediaPlace::Inside || place.kind == MediaPlace::Outside ||
                       place.kind == MediaPlace::DataFolder;
    // In an unsaved book, a file found outside it counts only when the reference starts at the
    // root. A relative one would have been found by the folder the program happens to run in.
    if (gBook.Path.isEmpty())
        return !found || (place.kind == MediaPlace::Outside &&
                          !FileNameModule::ToSlashes(reference).startsWith(QLatin1Char('/')));
    // A reference that LocateMedia does not find gets a second lookup among the book's files
    // before it is called missing.
    return !found && BookFileReferences::BookFileOf(gBook, reference).isEmpty();
}

void LinkCheckerClass::scanMedia(int index) {
    const MediaFileRecord& media = m_media[index];
    // Both tables follow the order sound, picture, video, Flash, which must agree with the values
    // MediaKindOf returns.
    static const int categoryOf[] = {ReviewSounds, ReviewPictures, ReviewVideos, ReviewFlash};
    static const int imageOf[] = {kImageSound, kImagePicture, kImageVideo, kImageVideo};
    int category = categoryOf[media.Kind];
    // Embedded markup names no single file and is not looked up. A missing file moves to the
    // category of missing media but keeps the image of its kind.
    if (!media.FileName.startsWith(QLatin1Char('<')) && isMissing(media.FileName))
        category = ReviewMissingMedia;
    const int parent = addCategoryEntry(category, media.FileName, imageOf[media.Kind], QString());
    for (const MediaReferenceRecord& reference : media.References) {
        if (reference.PageName.isEmpty()) {
            addChild(parent, text(TextKey::TreeAboutBook), kImageNote, QString());
            continue;
        }
        // A place of 0 means that no sub-tab is known, and the tag's last field then stays empty.
        const QString subTab = reference.SubTab > 0 ? QString::number(reference.SubTab) : QString();
        addChild(parent, reference.PageName, kImageNote,
                 pageTag(reference.PageName, kTabQuestion, subTab));
    }
}

void LinkCheckerClass::scanFolder() {
    // A book never saved has no folder of its own: listing "" would list the process's.
    if (gBook.Path.isEmpty()) return;
    QSet<QString> used;
    // For each reference both the file it leads to and the folder entry it names are noted, so a
    // file found by either way is not reported as unused.
    for (const QString& reference : m_references) {
        if (const QString file = BookFileReferences::BookFileOf(gBook, reference); !file.isEmpty())
            used.insert(file);
        if (const QString entry = BookFileReferences::NamedEntryOf(gBook, reference);
            !entry.isEmpty())
            used.insert(entry);
    }
    const QDir folder(
        FileNameModule::ResolvePath(FileNameModule::ToSlashes(Strings::FolderOf(gBook.Path))));
    // Hidden and system files are included, so unused media among them are listed too. Subfolders
    // are not searched.
    const QFileInfoList files =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files) {
        int image = 0;
        switch (BookManager::MediaKindOf(file.fileName())) {
        case BookManager::MediaKind::Sound:
            image = kImageSound;
            break;
        case BookManager::MediaKind::Picture:
            image = kImagePicture;
            break;
        case BookManager::MediaKind::Video:
        case BookManager::MediaKind::Flash:
            image = kImageVideo;
            break;
        default:
            // This continues the loop over the files, so anything that is not a medium is passed
            // over, however unused it is.
            continue;
        }
        if (BookFileReferences::IsUsed(used, file)) continue;
        addCategoryEntry(ReviewOrphanMedia, file.fileName(), image, QString());
        m_unusedMedia << file.fileName();
    }
}
