#include "klangausgabe.h"

#include <QByteArray>
#include <QtGlobal>

void KlangausgabeEinrichten()
{
    // GStreamer reads the ranks when it is initialised, which Qt does with the first sound.
    QByteArray raenge = qgetenv("GST_PLUGIN_FEATURE_RANK");
    if (raenge.contains("jackaudiosink"))
        return;  // the user decided
    if (!raenge.isEmpty())
        raenge += ',';
    raenge += "jackaudiosink:NONE,jackdeviceprovider:NONE";
    qputenv("GST_PLUGIN_FEATURE_RANK", raenge);
}
