// The jQuery export: the player page, the shared player files and jqBookData.xml, the
// book XML with the player attributes, beside the lesson's media.
#pragma once

#include <QString>

class CStatusLog;

namespace OVX2XMLModule {

// The jQuery player's folder in the data folder ("…/OADATA/jq/") and the live
// previewer's page in it.
QString PlayerFolder();
QString PreviewPage();
// The jQuery folder's template_export.html, which the player page of a lesson is made from.
QString PlayerPageTemplate();

// The jQuery export of gBook into destination (created when missing): the player page
// under playerPageName, the player folder's tree in "../share/jq/" when copyShared, the
// book folder's pictures, sounds and movies and the media the pages name, and
// jqBookData.xml. dataOnly writes the XML alone. contact and inPlace are accepted for the
// callers; the player takes neither.
void ExportJQuery(CStatusLog* log, bool copyShared, const QString& destination,
                  const QString& playerPageName, int kind, const QString& contact, bool inPlace,
                  bool dataOnly);
// Copies the player folder's tree into "<folder>share/jq/" (files that differ only),
// until the log's Abort is set.
void CopyPlayerShared(CStatusLog* log, const QString& folder);

} // namespace OVX2XMLModule
