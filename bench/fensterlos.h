// The start of a benchmark that shows windows: offscreen unless another platform is asked for.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

// Call before the QApplication is made.
inline void FensterlosStarten()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns at every window it shows; nothing of it matters here.
    qInstallMessageHandler([](QtMsgType typ, const QMessageLogContext&, const QString& text) {
        if (typ != QtWarningMsg && typ != QtDebugMsg && typ != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}
