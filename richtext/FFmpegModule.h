// Converting an author's sounds to MP3 and videos to Flash video with the outside program
// ffmpeg, so that the players of the exported lessons can use them.
#pragma once

#include <QString>

namespace FFmpegModule {

// The ffmpeg that runs: "FFmpeg/ffmpeg" in the data folder when it is there, else the one
// on the PATH; "" when there is none.
QString ProgramPath();

// Makes target from source with the options (ffmpeg arguments between the input and the
// output, such as "-b:a 32k"). True when the target is there and not older than the source
// (nothing is run then) or when the conversion made it; an older target stays as it was
// until the new one is whole, and is then kept as the "Copy of" backup beside the source. False,
// with nothing run, when the source is missing, in the student view, or when the source or target
// lies outside the folder of the saved book; false after an error box with failureText when the
// conversion made no target. The progress text is shown meanwhile; the author's input waits until
// it ends.
bool ConvertMedia(const QString& progressText, const QString& failureText, const QString& source,
                  const QString& target, const QString& options);

// Whether the file lies inside the folder of the saved book (its real folder, links
// followed); false for a book never saved.
bool InBookFolder(const QString& path);

} // namespace FFmpegModule
