// The list of fields an editor registers with the walk.
#include "editors/SearchControlList.h"

QString gSearchControlList;
bool gSpellCheckRunning = false;

namespace SearchAndSpellModule {

void AddSearchControl(qint32 controlId, int index) {
    const QString pair = QString::number(controlId) + QLatin1Char('\t') + QString::number(index);
    if (gSearchControlList.isEmpty())
        gSearchControlList = pair;
    else
        gSearchControlList += QLatin1Char('\t') + pair;
}

} // namespace SearchAndSpellModule
