// The recursive file list of the strings routines, built on the folder walk.
#include "foundation/CDirScan.h"
#include "foundation/Strings.h"

namespace Strings {

QString ListFilesRecursive(const QString& roots, const QString& include, const QString& exclude) {
    CDirScan scan;
    scan.Scan(roots, include, exclude, QStringLiteral("*"), QString());
    QStringList found;
    CDirScanItem item;
    while (scan.FileFound(item)) {
        if (!item.IsFolder()) found.append(item.RelativeParent(item.Root) + item.Name);
    }
    return found.join(QLatin1Char('|'));
}

} // namespace Strings
