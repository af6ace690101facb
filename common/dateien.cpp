#include "dateien.h"

#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool DateiVorhanden(const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    QFileInfo fi(pfad);
    return fi.exists() && fi.isFile();
}

QString DateiLesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return TextDekodieren(f.readAll());
}

bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt, bool nurBesitzer)
{
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (nurBesitzer)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(inhalt) != inhalt.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool ZeileSchreiben(const QString& pfad, const QString& wert)
{
    return DateiErsetzen(pfad, TextKodieren(wert) + "\r\n");
}

bool DateiVerschieben(const QString& quelle, const QString& ziel)
{
    if (QFileInfo::exists(ziel) || !QFileInfo(quelle).isFile())
        return false;
    return QFile::rename(quelle, ziel);
}

QString FreierDateiname(const QString& pfad)
{
    if (!QFileInfo::exists(pfad))
        return pfad;
    const QFileInfo fi(pfad);
    const QString ordner = fi.path();
    const QString stamm = fi.completeBaseName();
    const QString endung = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 2;; ++n) {
        const QString kandidat = ordner + QLatin1Char('/') + stamm + QLatin1Char('_') + QString::number(n) + endung;
        if (!QFileInfo::exists(kandidat))
            return kandidat;
    }
}
