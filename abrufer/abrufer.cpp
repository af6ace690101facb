#include "abrufer.h"

#include "abrufstand.h"
#include "dateien.h"
#include "konto.h"
#include "pfade.h"
#include "plattform.h"
#include "sevpop.h"
#include "texte.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {
const QString keineNeuen = QStringLiteral("Keine neuen Nachrichten angekommen!");
}

QString ErsteZeile(const QString& pfad)
{
    const QString text = DateiLesen(pfad);
    qsizetype ende = 0;
    while (ende < text.size() && text[ende] != QLatin1Char('\r') && text[ende] != QLatin1Char('\n'))
        ++ende;
    return text.left(ende);
}

QString Fehlerzeile(const QString& fehlertext, const QString& statustext)
{
    QString vorn = fehlertext.trimmed();
    if (vorn.endsWith(QLatin1Char('.')))
        vorn.chop(1);
    return QStringLiteral("Fehler: ") + vorn + QStringLiteral(", ") + statustext.trimmed();
}

int TonSchalterAusZeile(const QString& zeile)
{
    if (zeile.size() < 58)
        return 0;
    const QChar z = zeile[57];
    return (z >= QLatin1Char('0') && z <= QLatin1Char('9')) ? z.unicode() - '0' : 0;
}

Abrufer::Abrufer(const QString& appPfad, QObject* parent) : QObject(parent), AppPfad(appPfad)
{
    if (!AppPfad.endsWith(QLatin1Char('/')))
        AppPfad += QLatin1Char('/');
    Kontodaten = QStringList(QList<QString>(Konto::Anzahl));
    Timer3Sek = new QTimer(this);
    Timer3Sek->setInterval(3000);
    connect(Timer3Sek, &QTimer::timeout, this, &Abrufer::Timer3Sek_Timer);
}

Abrufer::~Abrufer() = default;

void Abrufer::Laden(const QStringList& argumente)
{
    MailTmp = AppPfad + Namen::MailTmp;
    MailMld = AppPfad + Namen::MailMld;
    MailFst = AppPfad + Namen::MailFst;
    NotifyMp3 = AppPfad + Namen::NotifyMp3;
    NeueMkd = AppPfad + Namen::NeueMkd;
    OrxSndWahl = AppPfad + QStringLiteral("orxsndwahl.ini");
    TonSchalter = 1;
    if (argumente == QStringList{QStringLiteral("orx")}) {
        EingangsPfad = AppPfad + QStringLiteral("Mails/") + Namen::Posteingang;
        TonSchalter = TonSchalterAusZeile(ErsteZeile(OrxSndWahl));
    } else {
        EingangsPfad = AppPfad + Namen::Posteingang;
    }
    ResteEntfernen();
    QFile::remove(MailFst);  // left by a fetcher that was killed during a run
    Timer3Sek->start();
}

QStringList Abrufer::Kontodateien() const
{
    QDir ordner(AppPfad);
    const QStringList namen = ordner.entryList({QStringLiteral("*.mkd")}, QDir::Files,
                                               QDir::Name | QDir::IgnoreCase);
    QStringList pfade;
    for (const QString& name : namen)
        pfade << AppPfad + name;
    return pfade;
}

void Abrufer::Timer3Sek_Timer()
{
    if (AbrufAktiv)
        return;
    const QString befehl = ErsteZeile(MailTmp);
    // An installation folder that is gone (removed with everything in it) has nobody left to
    // fetch for: abrufer ends as on "ende".
    if (befehl == QLatin1String("ende") || !QFileInfo(AppPfad).isDir()) {
        Timer3Sek->stop();
        emit beenden();
        return;
    }
    // A result that could not be written is written first; no new run begins before it is.
    if (offenesErgebnis && !ErgebnisSchreiben(*offenesErgebnis))
        return;
    if (befehl == QLatin1String("ja"))
        AbrufLauf();
}

bool Abrufer::ErgebnisSchreiben(const QString& zeile)
{
    if (ZeileSchreiben(MailMld, zeile)) {
        offenesErgebnis.reset();
        return true;
    }
    offenesErgebnis = zeile;
    return false;
}

void Abrufer::AbrufLauf()
{
    AbrufAktiv = true;
    NeueAnzahl = 0;
    Laufabbruch.clear();
    wiederholungFrei = true;

    // Nothing is fetched into a folder that cannot take the mails: they stay on the server.
    if (EingangBeschreibbar()) {
        QStringList konten = Kontodateien();
        const auto istVorlage = [](const QString& datei) {
            return QFileInfo(datei).fileName().compare(Namen::NeueMkd, Qt::CaseInsensitive) == 0;
        };
        const bool mehrereKonten = std::count_if(konten.cbegin(), konten.cend(), [&](const QString& d) { return !istVorlage(d); }) > 1;
        for (const QString& datei : std::as_const(konten)) {
            Kontodaten = KontoLesen(datei, true);
            if (istVorlage(datei))
                continue;
            standKonto = mehrereKonten ? Kontodaten[Konto::Adresse] : QString();
            if (mehrereKonten && standKonto.isEmpty())
                standKonto = QFileInfo(datei).fileName();
            KontoAbrufen();
        }
    } else {
        Abrufmeldung = QStringLiteral("Fehler: In den Ordner Posteingang kann nicht geschrieben werden. "
                                      "Die Mails bleiben auf dem Server.");
    }

    // brivolta never meets the progress of a run whose result is there.
    QFile::remove(MailFst);
    ErgebnisSchreiben(!Laufabbruch.isEmpty() ? Laufabbruch
                      : NeueAnzahl != 0     ? QString::number(NeueAnzahl)
                                            : Abrufmeldung);
    AbrufAktiv = false;
}

void Abrufer::KontoAbrufen()
{
    sevPOP pop;
    pop.Server = Kontodaten[Konto::PopServer];
    pop.Port = int(ZahlWert(Kontodaten[Konto::PopPort]));
    pop.Benutzer = Kontodaten[Konto::PopBenutzer];
    pop.Passwort = Kontodaten[Konto::PopPasswort];
    pop.PopSchalter = true;
    pop.Trennen();

    for (;;) {
        StandMelden(0, 0, true);
        if (!pop.Verbinden()) {
            if (wiederholungFrei) {
                wiederholungFrei = false;
                continue;
            }
            Abrufmeldung = Fehlerzeile(pop.ergebnis().text, pop.ergebnis().serverzeile);
            break;
        }
        const int n = pop.NachrichtenZahl();
        if (n > 0) {
            NeueAnzahl += n;
            for (int k = 1; k <= n && pop.Verbunden(); ++k) {
                StandMelden(k, n, k == 1 || k == n);
                EreignisseZulassen();
                pop.Nachricht(k);
                // The time is taken anew for every message; a name that exists already (two
                // messages with the same number in the same second) gets a suffix, and the save
                // itself never replaces a file.
                const QString name = EingangsPfad + plattform().Jetzt().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                     QLatin1Char('_') + QString::number(k) + QStringLiteral(".eml");
                const QString pfad = FreierDateiname(name);
                if (vorDemSpeichern)
                    vorDemSpeichern(k, pfad);
                // A message that is not saved stays on the server and is still counted.
                if (pop.NachrichtSpeichern(k, pfad, true))
                    pop.NachrichtLoeschen(k);
            }
            // The line broke: what was saved stays, nothing is deleted on the server.
            if (!pop.Verbunden())
                Laufabbruch = QStringLiteral("Fehler: ") + pop.ergebnis().text;
            // The saved files and their folder are flushed to disk before any message is
            // deleted on the server.
            pop.Trennen();
            if (!pop.ergebnis().ok())
                Laufabbruch = QStringLiteral("Fehler: ") + pop.ergebnis().text;
            if (TonSchalter == 1)
                KlangSpielen();
            break;
        }
        if (pop.ergebnis().ok()) {
            Abrufmeldung = keineNeuen;
            break;
        }
        if (wiederholungFrei) {
            wiederholungFrei = false;
            continue;
        }
        Abrufmeldung = QStringLiteral("Fehler: ") + pop.ergebnis().text;
        break;
    }
    pop.Trennen();
    EreignisseZulassen();
}

void Abrufer::StandMelden(int nachricht, int anzahl, bool immer)
{
    if (!immer && standUhr.isValid() && standUhr.elapsed() < StandAbstand)
        return;
    // A progress that cannot be written only leaves brivolta without it; the fetch goes on.
    AbrufstandSchreiben(MailFst, {standKonto, nachricht, anzahl});
    standUhr.start();
}

// The inbox exists (it is made when missing) and a file can be created in it.
bool Abrufer::EingangBeschreibbar()
{
    if (!QDir().mkpath(EingangsPfad))
        return false;
    QTemporaryFile probe(EingangsPfad + QStringLiteral(".probe-XXXXXX"));
    return probe.open();
}

// A fetcher that was killed in the middle of saving leaves its unfinished temporary files
// (hidden, never a ".eml") in the inbox. Only the fetcher holding the lock writes there.
void Abrufer::ResteEntfernen()
{
    QDir ordner(EingangsPfad);
    const QStringList reste = ordner.entryList({QStringLiteral(".abruf-*"), QStringLiteral(".probe-*")},
                                               QDir::Files | QDir::Hidden);
    for (const QString& name : reste)
        ordner.remove(name);
}

void Abrufer::KlangSpielen()
{
    plattform().Medienbefehl(QStringLiteral("close ") + NotifyMp3);
    plattform().Medienbefehl(QStringLiteral("open ") + NotifyMp3);
    plattform().Medienbefehl(QStringLiteral("play ") + NotifyMp3);
    // The pause before the next account; the sound goes on meanwhile and afterwards.
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void Abrufer::EreignisseZulassen() { QCoreApplication::processEvents(); }
