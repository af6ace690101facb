// abrufer, the background fetcher: every three seconds it reads its standing command from
// "mail.tmp"; on "ja" it fetches the mail of every account into the inbox and writes the
// outcome into "mail.mld", on "ende" it ends. It has no window; this object stands for the
// invisible one and holds the poll timer, the state and the routines.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTimer;

class Abrufer : public QObject {
    Q_OBJECT
public:
    // `appPfad`: the installation folder, ending in "/".
    explicit Abrufer(const QString& appPfad, QObject* parent = nullptr);
    ~Abrufer() override;

    // The loading: fixed names, the sound switch and the inbox of the layout chosen by the
    // command line (`argumente` without the program name; exactly "orx" is the other layout).
    // Starts Timer3Sek.
    void Laden(const QStringList& argumente);

    // One tick of Timer3Sek: does nothing during a run; "ende" ends abrufer, "ja" starts a run.
    // A vanished installation folder ends abrufer too.
    void Timer3Sek_Timer();

    // One fetch run over every account file; writes "mail.mld" at its end.
    void AbrufLauf();

    // The account files ("*.mkd" in any letter case) of the installation folder, sorted by name.
    // Read anew at every run, so an account added meanwhile is fetched too.
    QStringList Kontodateien() const;

    QTimer* Timer3Sek;

    QString AppPfad, MailTmp, MailMld, MailFst, NotifyMp3, NeueMkd, OrxSndWahl;
    QStringList Kontodaten;
    bool AbrufAktiv = false;
    int NeueAnzahl = 0;
    QString Abrufmeldung;
    // Set when a session broke off while mails were fetched or could not be made safe: the
    // run then reports this error rather than a count that would promise mails.
    QString Laufabbruch;
    int TonSchalter = 1;
    QString EingangsPfad;

    // Called just before message k is saved to `pfad` (tests use it to make a save fail).
    std::function<void(int k, const QString& pfad)> vorDemSpeichern;

signals:
    // "ende" was read: the program ends.
    void beenden();

private:
    void KontoAbrufen();
    // Writes how far the run is into "mail.fst": always with `immer`, otherwise at most every
    // StandAbstand ms (each write is flushed to the disk).
    void StandMelden(int nachricht, int anzahl, bool immer);
    bool EingangBeschreibbar();
    void ResteEntfernen();
    void KlangSpielen();
    static void EreignisseZulassen();

    bool wiederholungFrei = false;  // the run's single retry
    // The result line of a run that could not be written into "mail.mld" (a full disk): tried
    // again at every tick before anything else.
    std::optional<QString> offenesErgebnis;
    bool ErgebnisSchreiben(const QString& zeile);
    QString standKonto;             // the account named in "mail.fst"; empty with one account
    QElapsedTimer standUhr;         // since the last write of "mail.fst"
public:
    static constexpr int StandAbstand = 500;
};

// The line of a command file as the fetcher reads it: its first line, without the line end.
// A missing, empty or unreadable file gives the empty text (which means: stay idle).
QString ErsteZeile(const QString& pfad);

// "Fehler: " and the component's two texts joined by ", ", without a full stop before the comma.
QString Fehlerzeile(const QString& fehlertext, const QString& statustext);

// The sound switch of the "orx" layout: the 58th character of the first line of
// "orxsndwahl.ini", as a number (a missing character or a non-digit gives 0).
int TonSchalterAusZeile(const QString& zeile);
