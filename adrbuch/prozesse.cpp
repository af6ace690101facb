#include "prozesse.h"

#include <QDir>
#include <QFile>

#include <algorithm>

QList<Prozess> ProzesseLesen(const QString& proc)
{
    QList<Prozess> liste;
    const QStringList eintraege = QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : eintraege) {
        bool zahl = false;
        const qint64 pid = e.toLongLong(&zahl);
        if (!zahl || pid <= 0)
            continue;
        QFile f(proc + QLatin1Char('/') + e + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly))
            continue;  // ended meanwhile
        const QByteArray stat = f.readAll();
        // "pid (name) state ppid ...": the name may itself hold ") ", so the fields begin
        // behind the last ")". The start time is field 22, the 20th behind the name.
        const qsizetype auf = stat.indexOf('(');
        const qsizetype zu = stat.lastIndexOf(')');
        if (auf < 0 || zu < auf)
            continue;
        const QList<QByteArray> felder = stat.mid(zu + 2).split(' ');
        if (felder.size() < 20)
            continue;
        Prozess p;
        p.pid = pid;
        p.name = QString::fromUtf8(stat.mid(auf + 1, zu - auf - 1));
        p.startzeit = felder[19].toULongLong();
        liste << p;
    }
    std::sort(liste.begin(), liste.end(), [](const Prozess& a, const Prozess& b) {
        return a.startzeit != b.startzeit ? a.startzeit < b.startzeit : a.pid < b.pid;
    });
    return liste;
}

void ProzesseAuflisten(QStringList& liste, const QList<Prozess>& prozesse)
{
    for (const Prozess& p : prozesse)
        liste << p.name << QString::number(p.pid);
}

qint64 ZielWaehlen(const QList<Prozess>& prozesse, qint64 eigenePid, const QSet<qint64>& mitFenster)
{
    qsizetype ende = prozesse.size();
    for (qsizetype i = 0; i < prozesse.size(); ++i)
        if (prozesse[i].pid == eigenePid)
            ende = i;  // only processes started before this one
    for (qsizetype i = ende - 1; i >= 0; --i)
        if (mitFenster.contains(prozesse[i].pid))
            return prozesse[i].pid;
    return 0;
}
