// A lesson to export, shared by the player XML and player tests: a generated book of 25
// pages with its pictures, titled "R&D – Été" and saved in a folder "R&D é", without
// authors, with an extra Topics page, a page the normaliser repairs and one it cannot, a
// page of links with a picture and a hot spot, a pop-up page, links to an installed and
// an unknown lesson, and sounds and a video the Flash player needs converted.
#pragma once

#include "ExportProgram.h"
#include "TestFiles.h"
#include "bench/BookGenerator.cpp"

#include "book/BookManager.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/LessonInfoModule.h"
#include "book/MediaPaths.h"
#include "export/FlashMX_Export.h"
#include "export/OVX2XMLModule.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/StatusLogForm.h"
#include "uitext/LanguageOA.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

class ExportFixture {
public:
    // The program's folders and hooks as start-up leaves them.
    static void setUpProgram() {
        SetUpExportProgram();
        gLessons.clear();
        LessonInfoRecord lesson;
        lesson.Code = QStringLiteral("ABC101");
        lesson.Title = QStringLiteral("Another lesson");
        gLessons.append(lesson);
    }

    // Writes the book and loads it into gBook, as an author's saved book is opened.
    bool build() {
        bookFolder = root.filePath(QStringLiteral("R&D \u00e9"));
        bookPath = bookFolder + QStringLiteral("/lesson.ovx");
        outFolder = root.filePath(QStringLiteral("out"));
        if (!QDir().mkpath(bookFolder)) return false;
        BookRecord book;
        BookGenerator::Generate(book, 25);
        book.Info.Title = QStringLiteral("R&D \u2013 \u00c9t\u00e9");
        book.Info.Authors.clear();
        addPages(book);
        BookGenerator::WritePictures(book, bookFolder);
        QImage spot(200, 100, QImage::Format_RGB32);
        spot.fill(Qt::darkCyan);
        spot.save(bookFolder + QStringLiteral("/spot.png"));
        for (const char* name : {"intro.wav", "intro.mp3", "movie.avi"}) {
            QFile media(bookFolder + QLatin1Char('/') + QLatin1String(name));
            if (!media.open(QIODevice::WriteOnly)) return false;
            media.write("media");
        }
        book.Path = bookPath;
        if (!BookManagerFormat2::WriteBook(book)) return false;
        return load();
    }

    bool load() { return LoadSavedBook(bookPath); }

    QString flashLesson(const QString& out) const { return out + QStringLiteral("/flash/lesson/"); }
    QString jqueryLesson(const QString& out) const {
        return out + QStringLiteral("/jquery/lesson/");
    }

    // Both exports as their wizards run them, into out/flash/lesson and out/jquery/lesson.
    void exportBoth(CStatusLog* log, const QString& out) const {
        FlashMX_Export::ExportFlash(log, true, flashLesson(out), QStringLiteral("index.html"), 1,
                                    QStringLiteral("teacher@example.org"), false);
        OVX2XMLModule::ExportJQuery(log, true, jqueryLesson(out), QStringLiteral("index.html"), 1,
                                    QStringLiteral("teacher@example.org"), false, false);
    }

    static void keepOutput(const QString& folder, const QString& name) {
        KeepTestOutput(folder, name);
    }

    QTemporaryDir root;
    QString bookFolder;
    QString bookPath;
    QString outFolder;

private:
    static void add(BookRecord& book, PageRecord page) {
        const QString text = BookManager::PageToText(page);
        BookManager::PageAddToBook(book, 0, page.Name, page.Type, page.Style, page.NextPage,
                                   page.NextPageDisabled, page.Scoring, text);
    }

    static PageRecord page(const QString& name, const QString& type, const QString& text) {
        PageRecord page;
        page.Name = name;
        page.Type = type;
        page.Text = text;
        page.Align = QStringLiteral("AUTO");
        return page;
    }

    static void addPages(BookRecord& book) {
        PageRecord topics = page(QStringLiteral("Extra Topics"), QStringLiteral("Topics"),
                                 QStringLiteral("<P>More</P>"));
        topics.SubtopicCount = 1;
        topics.Subtopics[1] = {QStringLiteral("Three"), QStringLiteral("Page 3")};
        add(book, topics);
        add(book, page(QStringLiteral("Repaired"), QStringLiteral("Book Page"),
                       QStringLiteral("<p>a<p>b")));
        add(book, page(QStringLiteral("Broken"), QStringLiteral("Book Page"),
                       QStringLiteral("<B><U>x</B></U>")));
        PageRecord links = page(
            QStringLiteral("Links"), QStringLiteral("Book Page"),
            QStringLiteral("<P><A HREF=\"jump://Page 5\">to five</A> "
                           "<A HREF=\"popup://Tip\">a tip</A> "
                           "<A HREF=\"lesson://ABC101\">abc</A> <A HREF=\"lesson://XYZ\">xyz</A> "
                           "<A HREF=\"http://example.org/\">web</A> <A HREF=\"Page 7\">seven</A>"
                           "</P>"));
        links.NextPage = QStringLiteral("Page 2");
        links.PictureFile = QStringLiteral("spot.png");
        links.PictureDescription = QStringLiteral("A cyan field");
        links.ImageMap.AreaCount = 1;
        links.ImageMap.Areas[1] = {10,
                                   10,
                                   60,
                                   40,
                                   QStringLiteral("INFO"),
                                   QStringLiteral("popup://Tip"),
                                   QStringLiteral("a spot")};
        add(book, links);
        PageRecord tip = page(QStringLiteral("Tip"), QStringLiteral("Pop-up page"),
                              QStringLiteral("<P>A tip.</P>"));
        tip.Style = QStringLiteral("INFO");
        add(book, tip);
        book.Outline.append({1, QStringLiteral("Links"), BookManager::FindPage(book, "Links")});
    }
};
