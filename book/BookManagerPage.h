// The PAGE element: writing a page record as its one-line element and reading it back,
// with the upgrades that bring pages of older versions up to date.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <functional>

class OADataClass;

namespace BookManager {

// The PAGE element of the page. A page without a name is named after the present date
// and time first, and keeps that name in the record.
QString PageToText(PageRecord& page);

// The page record read from a stored PAGE element. The name comes from the text; the
// argument is kept for the callers that pass it. Never fails.
PageRecord ParsePage(const QString& name, const QString& pageText);

// The natural sort key of a page name: digit runs right-aligned to four places.
QString SortName(const QString& name);

// Appends "Error: ", "Warning: " or "Info: " and the text to the conversion log.
void LogPageMessage(PageRecord& page, MessageLevel level, const QString& text);

} // namespace BookManager

namespace BookManagerFormat2 {

// Chooses the writer by the record's type (any case); an unknown type gives "".
QString SerializePage(PageRecord& page);

QString SerializeURLPage(PageRecord& page);
QString SerializeTextPage(PageRecord& page, const QString& pageType);
QString SerializeBookPage(PageRecord& page);
QString SerializePopupPage(PageRecord& page);
QString SerializeTopicsPage(PageRecord& page);
QString SerializeMultipleChoicePage(PageRecord& page);
QString SerializePrioritizePage(PageRecord& page);
QString SerializeTextEntryPage(PageRecord& page);
QString SerializeSliderPage(PageRecord& page);
QString SerializeGamePage(PageRecord& page);
QString SerializeRealPlayerPage(PageRecord& page);

// Appends QUESTION [ALIGN] with the page text.
void WriteQuestion(QString& buffer, const PageRecord& page);

// Appends the common tail (toolbar, notes, script, picture and map) to the body, wraps it
// in the PAGE element and returns it as one line. An empty name is replaced by a new one,
// which is written into the record too.
QString FinishPage(const QString& name, const QString& type, const QString& style,
                   const QString& nextPage, bool nextPageDisabled, const QString& scoring,
                   QString& body, PageRecord& page);

// Appends PICTURE and MAP.
void WritePictureAndMap(QString& buffer, const PageRecord& page);

// The size of a picture for the player XML, and the still picture that stands for a
// ".swf" movie. Installed by the media layer; until then every size is 0 and the
// reference stands for itself.
using ImageSizeHook =
    std::function<void(const QString& reference, int& width, int& height, QString& substitute)>;
void SetImageSizeHook(ImageSizeHook hook);

// Reads the PAGE element held by the scanner into the record and upgrades older forms.
void ParsePage(OADataClass& scanner, PageRecord& page);

// Moves the scanner to the first element, whatever its name, and returns its page
// attributes; the scanner then holds that element's content.
void ParsePageHeader(OADataClass& scanner, QString& name, QString& type, QString& style,
                     QString& nextPage, bool& nextPageDisabled, QString& scoring);

// Moves the scanner to the first element named PAGE and returns its page attributes.
void ReadPageHeader(OADataClass& scanner, QString& name, QString& type, QString& style,
                    QString& nextPage, QString& scoring);

} // namespace BookManagerFormat2
