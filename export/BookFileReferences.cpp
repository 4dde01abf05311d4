// Collects the file references of a book and finds the files of its folder they lead to.
#include "export/BookFileReferences.h"

#include "book/BookManagerPage.h"
#include "book/MediaPaths.h"
#include "foundation/FileNameModule.h"
#include "foundation/ParallelWork.h"
#include "foundation/Strings.h"
#include "richtext/HtmlFragmentEntities.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <mutex>
#include <vector>

namespace BookFileReferences {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
           c == QLatin1Char(':') || c == QLatin1Char('.');
}

// "&eacute;", "&#233;" and "&#xE9;" as the characters they stand for; anything else as it
// stands.
QString decodeReferences(const QString& value) {
    if (!value.contains(QLatin1Char('&'))) return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype end =
            value[i] == QLatin1Char('&') ? value.indexOf(QLatin1Char(';'), i) : -1;
        if (end > i + 1 && end - i <= 32) {
            const QString body = value.mid(i + 1, end - i - 1);
            std::optional<char32_t> code;
            if (body.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
                const uint n = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                if (ok && n > 0 && n <= 0x10FFFF) code = n;
            } else {
                code = HtmlFragment::EntityCode(body);
            }
            if (code) {
                out += QString::fromUcs4(&*code, 1);
                i = end;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

// The address inside each "url(...)" of a style.
QStringList styleURLs(const QString& style) {
    QStringList urls;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = style.indexOf(QLatin1String("url("), from, Qt::CaseInsensitive);
        if (open < 0) break;
        const qsizetype close = style.indexOf(QLatin1Char(')'), open);
        if (close < 0) break;
        QString url = style.mid(open + 4, close - open - 4).trimmed();
        if (url.size() >= 2 && (url.front() == u'"' || url.front() == u'\'') &&
            url.back() == url.front())
            url = url.mid(1, url.size() - 2);
        urls << url;
        from = close + 1;
    }
    return urls;
}

// Reads markup a tag at a time; attribute values come whole, whatever quotes them.
class TagReader {
public:
    explicit TagReader(const QString& html) : s(html) {}

    // Moves to the next start tag; false at the end.
    bool nextTag(QString& name) {
        for (;;) {
            i = s.indexOf(QLatin1Char('<'), i);
            if (i < 0 || i + 1 >= s.size()) return false;
            ++i;
            if (!s[i].isLetter()) continue;
            const qsizetype start = i;
            while (i < s.size() && isNameChar(s[i]))
                ++i;
            name = s.mid(start, i - start).toUpper();
            return true;
        }
    }

    // The next attribute of the current tag; false at the tag's end.
    bool nextAttribute(QString& name, QString& value) {
        for (;;) {
            skipBlanks();
            if (i >= s.size()) return false;
            if (s[i] == QLatin1Char('>')) {
                ++i;
                return false;
            }
            if (s[i] == QLatin1Char('/') || s[i] == QLatin1Char('=')) {
                ++i;
                continue;
            }
            break;
        }
        const qsizetype start = i;
        while (i < s.size() && !s[i].isSpace() && s[i] != QLatin1Char('=') &&
               s[i] != QLatin1Char('>') && s[i] != QLatin1Char('/'))
            ++i;
        name = s.mid(start, i - start).toUpper();
        value.clear();
        skipBlanks();
        if (i < s.size() && s[i] == QLatin1Char('=')) {
            ++i;
            skipBlanks();
            value = readValue();
        }
        return true;
    }

private:
    void skipBlanks() {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }

    QString readValue() {
        if (i >= s.size()) return QString();
        const QChar quote = s[i];
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            qsizetype close = s.indexOf(quote, i + 1);
            if (close < 0) close = s.size();
            const QString value = s.mid(i + 1, close - i - 1);
            i = close + 1;
            return value;
        }
        const qsizetype start = i;
        while (i < s.size() && !s[i].isSpace() && s[i] != QLatin1Char('>'))
            ++i;
        // "SRC=a.png/>": the slash closes the tag, as the exports read it.
        qsizetype end = i;
        if (end < s.size() && s[end] == QLatin1Char('>') && end - start > 1 &&
            s[end - 1] == QLatin1Char('/'))
            --end;
        return s.mid(start, end - start);
    }

public:
    // The text from the end of the current tag up to the end tag of that name (a STYLE
    // element's rules); the reader goes on after it.
    QString textUntilEndTag(const QString& name) {
        const QString end = QStringLiteral("</") + name;
        qsizetype close = s.indexOf(end, i, Qt::CaseInsensitive);
        if (close < 0) close = s.size();
        const QString text = s.mid(i, close - i);
        i = close;
        return text;
    }

private:
    const QString& s;
    qsizetype i = 0;
};

// A tag's attribute that names a medium the lesson shows; a link (HREF) or a script's file
// is used as well, but is no medium.
bool namesMedium(const QString& tag, const QString& attribute) {
    static const QSet<QString> media = {QStringLiteral("SRC"),    QStringLiteral("BACKGROUND"),
                                        QStringLiteral("DATA"),   QStringLiteral("POSTER"),
                                        QStringLiteral("LOWSRC"), QStringLiteral("DYNSRC")};
    static const QSet<QString> notShown = {QStringLiteral("SCRIPT"), QStringLiteral("FRAME"),
                                           QStringLiteral("IFRAME"), QStringLiteral("LINK")};
    return media.contains(attribute) && !notShown.contains(tag);
}

// A PARAM names its movie or sound by its NAME; its other values are settings.
bool paramNamesFile(const QString& paramName) {
    static const QSet<QString> names = {QStringLiteral("movie"),    QStringLiteral("src"),
                                        QStringLiteral("filename"), QStringLiteral("url"),
                                        QStringLiteral("file"),     QStringLiteral("data")};
    return names.contains(paramName.trimmed().toLower());
}

// Adds a reference unless it is empty or this page gave it already.
class Collector {
public:
    explicit Collector(QString page) : m_page(std::move(page)) {}

    void add(const QString& reference, int place, bool medium = true) {
        const QString written = reference.trimmed();
        if (written.isEmpty()) return;
        const QString key = written.toCaseFolded();
        if (m_seen.contains(key)) return;
        m_seen.insert(key);
        m_out.append({written, m_page, place, medium});
    }
    void addMarkup(const QString& html, int place) {
        for (const FileReference& found : MarkupReferences(html, m_page))
            add(found.reference, place, found.medium);
    }
    QVector<FileReference> result() const { return m_out; }

private:
    QString m_page;
    QSet<QString> m_seen;
    QVector<FileReference> m_out;
};

} // namespace

QVector<FileReference> MarkupReferences(const QString& html, const QString& page) {
    QVector<FileReference> out;
    TagReader reader(html);
    QString tag;
    QString name;
    QString value;
    while (reader.nextTag(tag)) {
        QString paramName;
        QString paramValue;
        while (reader.nextAttribute(name, value)) {
            const QString decoded = decodeReferences(value);
            if (decoded.trimmed().isEmpty()) continue;
            if (tag == QLatin1String("PARAM")) {
                if (name == QLatin1String("NAME")) paramName = decoded;
                if (name == QLatin1String("VALUE")) paramValue = decoded;
            } else if (name == QLatin1String("STYLE")) {
                for (const QString& url : styleURLs(decoded))
                    out.append({url, page, InText, true});
            } else if (name == QLatin1String("SRCSET")) {
                // "a.png 1x, b.png 2x": each candidate's address before its size.
                for (const QString& candidate : decoded.split(QLatin1Char(','))) {
                    const QString address = candidate.trimmed().section(QLatin1Char(' '), 0, 0);
                    if (!address.isEmpty()) out.append({address, page, InText, true});
                }
            } else if (namesMedium(tag, name)) {
                out.append({decoded, page, InText, true});
            } else if (name == QLatin1String("HREF") || name == QLatin1String("SRC") ||
                       name.endsWith(QLatin1String(":HREF"))) {
                // An SVG image names its picture by its (xlink:)href.
                out.append({decoded, page, InText, tag == QLatin1String("IMAGE")});
            }
        }
        if (!paramValue.isEmpty() && paramNamesFile(paramName))
            out.append({paramValue, page, InText, true});
        if (tag == QLatin1String("STYLE"))
            for (const QString& url : styleURLs(decodeReferences(reader.textUntilEndTag(tag))))
                out.append({url, page, InText, true});
    }
    return out;
}

QVector<FileReference> PageReferences(const PageRecord& page, const QString& storedText) {
    Collector refs(page.Name);
    refs.add(page.PictureFile, InPicture);
    for (int n = 1; n <= qBound(0, page.SlideCount, PageRecord::MaxSlides); ++n)
        refs.add(page.Slides[n], InSlides);
    refs.add(page.SoundFile, InSound);
    refs.add(page.VideoFile, InVideo);
    refs.addMarkup(page.VideoEmbed, InVideo);
    for (const HangmanPictureRecord& picture : page.Hangman.Pictures)
        refs.add(picture.File, InOtherField);
    for (const ToolbarButtonRecord& button : page.Toolbar.Buttons)
        refs.add(button.Href, InOtherField, false);
    for (int n = 1; n <= qBound(0, page.ImageMap.AreaCount, ImageMapRecord::MaxAreas); ++n)
        refs.add(page.ImageMap.Areas[n].Link, InOtherField, false);
    // The stored text holds every rich field's markup, whichever editor wrote it.
    refs.addMarkup(storedText, InText);
    return refs.result();
}

QVector<FileReference> InfoReferences(const BookInfoRecord& info) {
    Collector refs{QString()};
    for (const QString* field :
         {&info.Title, &info.Category, &info.Version, &info.Copyrights, &info.Notes,
          &info.Distribution, &info.Credits, &info.Description, &info.CompletionTime})
        refs.addMarkup(*field, InOtherField);
    for (const ExtraTagRecord& extra : info.ExtraTags)
        refs.addMarkup(extra.Content, InOtherField);
    for (const AuthorRecord& author : info.Authors)
        refs.addMarkup(author.WebAddress, InOtherField);
    return refs.result();
}

namespace {

QVector<FileReference> referencesOf(const PageEntry& entry) {
    PageRecord page;
    try {
        page = BookManager::ParsePage(entry.Name, entry.Text);
    } catch (...) {
        // What a damaged page's text names still counts.
    }
    if (page.Name.isEmpty()) page.Name = entry.Name;
    return PageReferences(page, entry.Text);
}

// A page's references as last found, with the stored text they were found in.
struct FoundReferences {
    QString text;
    QVector<FileReference> references;
};

} // namespace

QVector<FileReference> BookReferences(const BookRecord& book) {
    // A page's references are a matter of its name and stored text alone, and every export asks
    // for all of them: each page is read again only when its text is not the one they were
    // found in. The page table hands out the very characters kept here until the page is
    // edited, so an unchanged page is known at once. The pages to read again are read on
    // whichever core is free; the references keep the book's order.
    static std::mutex lock;
    static QHash<QString, FoundReferences> last;
    const std::lock_guard<std::mutex> locked(lock);
    std::vector<FoundReferences> ofPage(size_t(book.Pages.size()));
    std::vector<size_t> toRead;
    for (size_t i = 0; i < ofPage.size(); ++i) {
        const PageEntry& entry = book.Pages[qsizetype(i)];
        FoundReferences page = last.take(entry.Name);
        const bool same = page.text.constData() == entry.Text.constData() &&
                          page.text.size() == entry.Text.size();
        if (!same || page.text.isNull()) toRead.push_back(i);
        ofPage[i] = std::move(page);
    }
    ParallelWork::ForEachIndex(toRead.size(), [&](size_t k) {
        const PageEntry& entry = book.Pages[qsizetype(toRead[k])];
        ofPage[toRead[k]] = {entry.Text, referencesOf(entry)};
    });
    QHash<QString, FoundReferences> found;
    found.reserve(book.Pages.size());
    QVector<FileReference> all = InfoReferences(book.Info);
    for (size_t i = 0; i < ofPage.size(); ++i) {
        all += ofPage[i].references;
        found.insert(book.Pages[qsizetype(i)].Name, std::move(ofPage[i]));
    }
    last = std::move(found);
    return all;
}

QString BookFileOf(const BookRecord& book, const QString& reference) {
    using BookManager::MediaPlace;
    const MediaPlace place = BookManager::LocateMedia(book, reference);
    if (place.kind == MediaPlace::Inside) return place.source;
    if (place.kind == MediaPlace::Address || place.kind == MediaPlace::None) return QString();
    const MediaPlace beside = BookManager::LocateMediaBesideBook(book, reference);
    return beside.kind == MediaPlace::Inside ? beside.source : QString();
}

QString NamedEntryOf(const BookRecord& book, const QString& reference) {
    using BookManager::MediaPlace;
    const MediaPlace place = BookManager::LocateMedia(book, reference);
    if (book.Path.isEmpty() || place.kind == MediaPlace::Address ||
        place.kind == MediaPlace::None || place.kind == MediaPlace::Missing)
        return QString();
    QString written = reference.trimmed();
    if (written.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        written = QUrl(written).toLocalFile();
    QString path = BookManager::ResolveMediaPath(book, written);
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        path = BookManager::ResolveMediaPath(book, QUrl::fromPercentEncoding(written.toUtf8()));
    const QFileInfo entry(path);
    if (!entry.isSymLink() && !entry.exists()) return QString();
    const QString folder = QFileInfo(entry.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + entry.fileName();
}

QSet<QString> UsedBookFiles(const BookRecord& book) {
    QSet<QString> used;
    if (book.Path.isEmpty()) return used;
    for (const FileReference& found : BookReferences(book)) {
        const QString file = BookFileOf(book, found.reference);
        if (!file.isEmpty()) used.insert(file);
        const QString entry = NamedEntryOf(book, found.reference);
        if (!entry.isEmpty()) used.insert(entry);
    }
    return used;
}

bool IsUsed(const QSet<QString>& used, const QFileInfo& file) {
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return used.contains(file.canonicalFilePath()) ||
           used.contains(folder + QLatin1Char('/') + file.fileName());
}

QString UnusedFilesFolder(const BookRecord& book) {
    if (book.Path.isEmpty()) return QString();
    const QFileInfo file(FileNameModule::ToSlashes(book.Path));
    return file.absolutePath() + QLatin1Char('/') +
           Strings::PrintF(LanguageOA::Text(TextKey::UnusedFilesFolderName),
                           file.completeBaseName()) +
           QLatin1Char('/');
}

MoveOutcome MoveUnusedFiles(const BookRecord& book, const QStringList& names,
                            const QString& folder) {
    MoveOutcome outcome;
    const QString bookFolder = QFileInfo(FileNameModule::ToSlashes(book.Path)).absolutePath();
    const QString target = Strings::AddTrailingSeparator(folder, QStringLiteral("/"));
    const auto notMoved = [&](const QString& name, const QString& reason) {
        outcome.notMoved << Strings::PrintF(LanguageOA::Text(TextKey::UnusedMediaNotMoved), name,
                                            reason);
    };
    // The book may have changed since the list was made: what it uses now stays.
    const QSet<QString> used = UsedBookFiles(book);
    for (const QString& name : names) {
        const QString from = QDir(bookFolder).absoluteFilePath(FileNameModule::ToSlashes(name));
        const QString fileName = QFileInfo(from).fileName();
        const QString to = target + fileName;
        if (IsUsed(used, QFileInfo(from))) {
            notMoved(fileName, LanguageOA::Text(TextKey::UnusedMediaInUse));
        } else if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
            // A link there, even one that leads nowhere yet, is never written through.
            notMoved(fileName, LanguageOA::Text(TextKey::UnusedMediaExists));
        } else if (QFile file(from); !file.rename(to)) {
            notMoved(fileName, file.errorString());
        } else {
            outcome.moved << fileName;
        }
    }
    return outcome;
}

} // namespace BookFileReferences
