// The URL schemes of the program's own web views. The web engine must know them before
// the application object exists, so main() (and every test program that shows such a
// view) calls RegisterWebSchemes first; a view that needs a scheme of its own adds it to
// the table in WebSchemes.cpp.
#pragma once

class QWebEngineProfile;

namespace WebSchemes {

// The cross-book search's result page, served from the window's own copy of it.
inline constexpr char SearchResults[] = "ovxsearch";
// The links of its result rows ("page://row/N"); never loaded, only decided on.
inline constexpr char SearchResultLink[] = "page";
// The commands a publishing movie sends its host ("fscommand:publish?argument"); never
// loaded, only decided on.
inline constexpr char MovieCommand[] = "fscommand";

// The page and pop-up links of the page report; never loaded, only decided on, and
// registered so that their addresses reach the report view as written.
inline constexpr char PageLink[] = "jump";
inline constexpr char PopupLink[] = "popup";

// Registers every scheme of the table and lets the web views share one graphics context,
// as the web engine asks. Call once, before the application object is made.
void RegisterWebSchemes();

// Gives the scheme a handler on the profile that refuses every load. The engine hands a
// click on a link of a scheme of the program's own to the page's navigation decision only
// when the scheme has a handler; without one it blocks the click and blanks the view.
void RefuseLoadsOf(QWebEngineProfile* profile, const char* scheme);

} // namespace WebSchemes
